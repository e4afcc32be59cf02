#pragma once

#include <QString>

#include <optional>

// Whether the gateway is known to lack the route that drops photographs from its memory, and for
// which of its versions: the route is tried again only once the gateway reports another version.
class ReleaseRouteMemo
{
public:
    // Both versions may be none.
    bool isUnavailableFor(const std::optional<QString> &version) const
    {
        return m_unavailable && m_version == version;
    }
    void learnUnavailable(const std::optional<QString> &version);
    void learnAvailable();

private:
    bool m_unavailable = false;
    std::optional<QString> m_version;
};
