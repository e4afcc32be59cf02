#pragma once

#include <QString>

#include <optional>

// Reads the versions a gateway reports while it restarts after an installation: the target
// version means the update took; the same older numeric version twice in a row means the gateway
// came back on its old software (it rolled back). Anything else, a failed request included, is
// still a restart in progress.
class GatewayRestartObserver
{
public:
    enum class Verdict
    {
        waiting,
        arrived,
        rolledBack
    };

    // "-dev" is left out of the target and of every version observed.
    explicit GatewayRestartObserver(const QString &targetVersion);

    // One answer of the gateway, with the version it reported (none when it gave none).
    Verdict observe(const std::optional<QString> &reportedVersion);
    // A request that failed.
    void observeFailure();

private:
    QString m_target;
    std::optional<QString> m_previous;
    int m_count = 0;
};
