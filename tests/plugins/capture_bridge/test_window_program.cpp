// A program for the capture tests: shows top-level windows of solid colours with known titles, then
// prints "ready" and stays until killed or until its display goes away.
//
//   test_window_program "x,y,width,height,RRGGBB,kind,title"...
//
// kind is one of: normal, tool (a utility window), transient (owned by the previous window),
// override (override-redirect), hidden (never mapped). Windows are created in the order given, so
// the last one is on top.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return value;
}

struct Spec
{
    int x, y, width, height;
    std::uint32_t rgb;
    std::string kind;
    std::string title;
};

bool parse(const char *argument, Spec &spec)
{
    char kind[32] = {};
    int consumed = 0;
    if (std::sscanf(argument, "%d,%d,%d,%d,%x,%31[a-z],%n", &spec.x, &spec.y, &spec.width, &spec.height,
                    &spec.rgb, kind, &consumed) < 6 ||
        consumed == 0)
        return false;
    spec.kind = kind;
    spec.title = argument + consumed;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t netWmPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t windowType = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t utility = atom(c, "_NET_WM_WINDOW_TYPE_UTILITY");
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());

    int toMap = 0;
    xcb_window_t previous = screen->root;
    for (int i = 1; i < argc; ++i) {
        Spec spec{};
        if (!parse(argv[i], spec)) {
            std::fprintf(stderr, "bad window: %s\n", argv[i]);
            return 2;
        }
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t values[] = {spec.rgb, spec.kind == "override" ? 1u : 0u,
                                        XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(spec.x),
                          static_cast<std::int16_t>(spec.y), static_cast<std::uint16_t>(spec.width),
                          static_cast<std::uint16_t>(spec.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        const auto length = static_cast<std::uint32_t>(spec.title.size());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8, length, spec.title.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, length,
                            spec.title.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
        if (spec.kind == "tool")
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, windowType, XCB_ATOM_ATOM, 32, 1, &utility);
        if (spec.kind == "transient")
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                                32, 1, &previous);
        if (spec.kind != "hidden") {
            xcb_map_window(c, window);
            ++toMap;
        }
        previous = window;
    }
    xcb_flush(c);
    // Ready once the server has mapped every window, so that a capture finds them drawn.
    while (toMap > 0) {
        xcb_generic_event_t *event = xcb_wait_for_event(c);
        if (!event)
            return 1;
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
            --toMap;
        std::free(event);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t *event = xcb_wait_for_event(c))
        std::free(event);
    xcb_disconnect(c);
    return 0;
}
