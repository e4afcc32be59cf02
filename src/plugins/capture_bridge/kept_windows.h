#pragma once

#include "plugins/capture_bridge/top_level_window.h"
#include "plugins/capture_bridge/window_backend.h"

#include <optional>
#include <string>
#include <vector>

namespace capture_bridge {

// A window that stands for its program, with the program's executable path (never empty).
struct KeptWindow
{
    TopLevelWindow window;
    std::string imagePath;

    bool operator==(const KeptWindow &other) const
    {
        return window == other.window && imagePath == other.imagePath;
    }
    bool operator!=(const KeptWindow &other) const { return !(*this == other); }
    std::string toString() const;
};

// The windows both listing and capture start from, enumerated afresh on every call: visible,
// unowned, not tool windows, with a known executable, topmost first. Nothing else is tested (not
// the title, the size, nor whether the window is the host's own).
class KeptWindows
{
public:
    explicit KeptWindows(const WindowBackend &backend);

    std::vector<KeptWindow> enumerate() const;
    // The topmost kept window of the program whose path is `id`, ignoring case; nothing for an
    // absent or empty id. Enumerated afresh: the window may have gone since an earlier list.
    std::optional<KeptWindow> topmostOf(const std::optional<std::string> &id) const;

private:
    const WindowBackend &m_backend;
};

} // namespace capture_bridge
