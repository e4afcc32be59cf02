#pragma once

#include "plugins/capture_bridge/bgra_image.h"
#include "plugins/capture_bridge/top_level_window.h"
#include "plugins/capture_bridge/window_rect.h"

#include <optional>
#include <string>
#include <vector>

namespace capture_bridge {

// The windowing system as listing and capturing need it. Each call asks the system afresh: a window
// may be gone by the next call, which answers empty rather than failing.
class WindowBackend
{
public:
    virtual ~WindowBackend() = default;

    // Every top-level window in Z order, topmost first.
    virtual std::vector<TopLevelWindow> topLevelWindows() const = 0;
    // The full path (UTF-8) of the process's executable; empty when it cannot be known.
    virtual std::string imagePath(ProcessId processId) const = 0;
    // The window's title in UTF-8, empty when it has none or is gone.
    virtual std::string title(WindowHandle window) const = 0;
    virtual std::optional<WindowRect> rectangle(WindowHandle window) const = 0;
    // The window's content over `area` (its rectangle); nothing when it cannot be read.
    virtual std::optional<BgraImage> pixels(WindowHandle window, const WindowRect &area) const = 0;

    // Whether this windowing system lets another program bring a window forward. Where it does not
    // (Windows refuses focus theft from the background), the channel does not offer it at all.
    virtual bool canActivate() const { return false; }
    // Asks for the window to come forward with the focus; false when the request could not be sent.
    virtual bool activate(WindowHandle /*window*/) const { return false; }
};

} // namespace capture_bridge
