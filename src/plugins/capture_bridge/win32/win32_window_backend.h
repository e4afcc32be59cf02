#pragma once

#include "plugins/capture_bridge/window_backend.h"

namespace capture_bridge {

// The windows of the Windows desktop through the Win32 window and GDI functions. Holds nothing:
// every handle a call takes is released before it returns, on every path.
class Win32WindowBackend : public WindowBackend
{
public:
    std::vector<TopLevelWindow> topLevelWindows() const override;
    std::string imagePath(ProcessId processId) const override;
    std::string title(WindowHandle window) const override;
    std::optional<WindowRect> rectangle(WindowHandle window) const override;
    // The host's own windows are copied from the screen, as the user sees them, without sending
    // them a message; other windows print themselves, and one that refuses is copied from the screen.
    std::optional<BgraImage> pixels(WindowHandle window, const WindowRect &area) const override;
};

} // namespace capture_bridge
