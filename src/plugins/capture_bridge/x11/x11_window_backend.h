#pragma once

#include "plugins/capture_bridge/window_backend.h"

#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace capture_bridge {

// Windows of an X11 display: the window manager's stacking list where one provides it, else the
// root's children; each call asks the server afresh over the connection this object owns.
class X11WindowBackend : public WindowBackend
{
public:
    // Connects to `displayName` (nullptr: $DISPLAY); nothing when the display cannot be reached.
    static std::unique_ptr<X11WindowBackend> open(const char *displayName);
    ~X11WindowBackend() override;
    X11WindowBackend(const X11WindowBackend &) = delete;
    X11WindowBackend &operator=(const X11WindowBackend &) = delete;

    std::vector<TopLevelWindow> topLevelWindows() const override;
    std::string imagePath(ProcessId processId) const override;
    std::string title(WindowHandle window) const override;
    std::optional<WindowRect> rectangle(WindowHandle window) const override;
    std::optional<BgraImage> pixels(WindowHandle window, const WindowRect &area) const override;
    bool canActivate() const override { return true; }
    bool activate(WindowHandle window) const override;

private:
    struct Disconnect
    {
        void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
    };
    using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

    X11WindowBackend(Connection connection, int screenNumber);

    std::vector<xcb_window_t> stackBottomFirst() const;
    bool isToolWindowType(const xcb_get_property_reply_t *types) const;
    std::optional<BgraImage> readImage(xcb_drawable_t drawable, int x, int y, int width, int height) const;
    std::optional<BgraImage> readFromScreen(const WindowRect &area) const;

    Connection m_connection;
    int m_screenNumber;
    xcb_screen_t *m_screen = nullptr; // part of the connection's setup, which outlives it
    // Only read after construction; the C interface merely lacks the const.
    mutable xcb_ewmh_connection_t m_ewmh{};
};

} // namespace capture_bridge
