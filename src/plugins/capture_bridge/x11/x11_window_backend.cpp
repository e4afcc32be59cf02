/*
 * Answers the window-backend questions for an X server over XCB, using EWMH atoms for the window
 * manager's view of the desktop. open connects, and the constructor finds the connection's screen
 * and loads the EWMH atoms, which every later call reads; the destructor releases them. Listing
 * reads the stacking order from the window manager, or the root's children when there is none,
 * then asks about every window with one batch of requests. Capture reads the window's own pixels
 * with GetImage and falls back to the matching part of the root window. Only a 32-bit,
 * least-significant-byte-first layout with red in the third byte is accepted.
 */
#include "plugins/capture_bridge/x11/x11_window_backend.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace capture_bridge {

namespace {

// Replies from xcb are allocated with malloc and must be released with free; this pointer frees
// them on every return path.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply *reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// Window titles are short; a longer property is cut here rather than read whole.
constexpr std::uint32_t titleLongs = 4096;

// Each Latin-1 byte is its own code point: below 0x80 it stays one byte, above it becomes two,
// e.g. 0xE9 gives 0xC3 0xA9.
std::string latin1ToUtf8(const char *text, int length)
{
    std::string utf8;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

} // namespace

std::unique_ptr<X11WindowBackend> X11WindowBackend::open(const char *displayName)
{
    int screenNumber = 0;
    // The screen number comes from the display name (":0.1" gives 1), or is the default screen
    // when the name gives none.
    Connection connection(xcb_connect(displayName, &screenNumber));
    // xcb_connect returns a connection object even when connecting fails; only its error state
    // tells whether it can be used.
    if (xcb_connection_has_error(connection.get()))
        return nullptr;
    return std::unique_ptr<X11WindowBackend>(new X11WindowBackend(std::move(connection), screenNumber));
}

X11WindowBackend::X11WindowBackend(Connection connection, int screenNumber)
    : m_connection(std::move(connection))
    , m_screenNumber(screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get()));
    // Advances the roots iterator screenNumber times to reach the screen the connection names.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_screen = screens.data;
    // Sends every EWMH atom request and waits for the replies here, so the atom fields of m_ewmh
    // are set before any other method reads them.
    xcb_ewmh_init_atoms_replies(&m_ewmh, xcb_ewmh_init_atoms(m_connection.get(), &m_ewmh), nullptr);
}

X11WindowBackend::~X11WindowBackend()
{
    xcb_ewmh_connection_wipe(&m_ewmh);
}

std::vector<xcb_window_t> X11WindowBackend::stackBottomFirst() const
{
    // _NET_CLIENT_LIST_STACKING is kept by a window manager, bottom of the stack first; the list
    // is copied out because wiping the reply frees its storage.
    xcb_ewmh_get_windows_reply_t stacking{};
    if (xcb_ewmh_get_client_list_stacking_reply(
            &m_ewmh, xcb_ewmh_get_client_list_stacking(&m_ewmh, m_screenNumber), &stacking, nullptr)) {
        std::vector<xcb_window_t> windows(stacking.windows, stacking.windows + stacking.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&stacking);
        // An empty stacking list is treated like having no window manager and falls through to the
        // root's children.
        if (!windows.empty())
            return windows;
    }
    // No window manager: the root's children are the top-level windows, bottom of the stack first.
    const auto tree = owned(xcb_query_tree_reply(
        m_connection.get(), xcb_query_tree(m_connection.get(), m_screen->root), nullptr));
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

bool X11WindowBackend::isToolWindowType(const xcb_get_property_reply_t *types) const
{
    // _NET_WM_WINDOW_TYPE is a list of 32-bit atoms; a missing reply or any other format counts as
    // an ordinary window.
    if (!types || types->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(types));
    // The value length is in bytes, so dividing by four gives the atom count: 8 bytes hold two
    // types.
    const int count = xcb_get_property_value_length(types) / 4;
    const xcb_atom_t tools[] = {m_ewmh._NET_WM_WINDOW_TYPE_UTILITY, m_ewmh._NET_WM_WINDOW_TYPE_TOOLBAR,
                                m_ewmh._NET_WM_WINDOW_TYPE_MENU, m_ewmh._NET_WM_WINDOW_TYPE_DOCK};
    // Any listed type among these four is enough, so a window typed both normal and utility still
    // counts as a tool window.
    return std::any_of(atoms, atoms + count, [&](xcb_atom_t atom) {
        return std::find(std::begin(tools), std::end(tools), atom) != std::end(tools);
    });
}

std::vector<TopLevelWindow> X11WindowBackend::topLevelWindows() const
{
    std::vector<xcb_window_t> stack = stackBottomFirst();
    // Reversed so the result is topmost first, the order WindowBackend promises.
    std::reverse(stack.begin(), stack.end());
    xcb_connection_t *c = m_connection.get();
    // All requests go out before the first reply is awaited: one round trip for the whole desktop.
    struct Pending
    {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t owner;
        xcb_get_property_cookie_t types;
        xcb_get_property_cookie_t pid;
    };
    std::vector<Pending> pending;
    pending.reserve(stack.size());
    for (const xcb_window_t window : stack) {
        // Offsets and lengths are in 32-bit units: transient-for and pid are read as one value
        // each, the window types as up to 64 atoms.
        pending.push_back({xcb_get_window_attributes(c, window),
                           xcb_get_property(c, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
                           xcb_get_property(c, 0, window, m_ewmh._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 0, 64),
                           xcb_get_property(c, 0, window, m_ewmh._NET_WM_PID, XCB_ATOM_CARDINAL, 0, 1)});
    }
    std::vector<TopLevelWindow> windows;
    for (std::size_t i = 0; i < stack.size(); ++i) {
        // All four replies are awaited and freed before a window can be skipped, so no request of
        // a gone window is left with its reply unclaimed.
        const auto attributes = owned(xcb_get_window_attributes_reply(c, pending[i].attributes, nullptr));
        const auto owner = owned(xcb_get_property_reply(c, pending[i].owner, nullptr));
        const auto types = owned(xcb_get_property_reply(c, pending[i].types, nullptr));
        const auto pid = owned(xcb_get_property_reply(c, pending[i].pid, nullptr));
        if (!attributes)
            continue; // gone since the stack was read
        // A window is owned when WM_TRANSIENT_FOR names a window other than None; an absent or
        // too-short property counts as unowned.
        const bool hasOwner =
            owner && owner->format == 32 && xcb_get_property_value_length(owner.get()) >= 4 &&
            *static_cast<const xcb_window_t *>(xcb_get_property_value(owner.get())) != XCB_NONE;
        const bool hasPid = pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4;
        // Viewable means mapped with every ancestor mapped; override-redirect windows are classed
        // with tool windows, and a window without _NET_WM_PID gets process 0.
        windows.push_back(
            {stack[i], attributes->map_state == XCB_MAP_STATE_VIEWABLE, hasOwner,
             attributes->override_redirect != 0 || isToolWindowType(types.get()),
             hasPid ? *static_cast<const std::uint32_t *>(xcb_get_property_value(pid.get())) : 0});
    }
    return windows;
}

std::string X11WindowBackend::imagePath(ProcessId processId) const
{
    // No path under /proc can be named for process 0 or a negative id.
    if (processId <= 0)
        return {};
    const std::string link = "/proc/" + std::to_string(processId) + "/exe";
    char target[PATH_MAX];
    // readlink does not add a terminator, so its returned length is used; a result that fills the
    // whole buffer may be cut short and is rejected.
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
        return {};
    return std::string(target, static_cast<std::size_t>(length));
}

std::string X11WindowBackend::title(WindowHandle window) const
{
    xcb_connection_t *c = m_connection.get();
    const auto window32 = static_cast<xcb_window_t>(window);
    // Both title requests go out before either reply is awaited, so they cost one round trip.
    const xcb_get_property_cookie_t netName =
        xcb_get_property(c, 0, window32, m_ewmh._NET_WM_NAME, m_ewmh.UTF8_STRING, 0, titleLongs);
    const xcb_get_property_cookie_t name =
        xcb_get_property(c, 0, window32, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, titleLongs);
    const auto netNameReply = owned(xcb_get_property_reply(c, netName, nullptr));
    const auto nameReply = owned(xcb_get_property_reply(c, name, nullptr));
    // A non-empty _NET_WM_NAME, asked for as UTF8_STRING, wins; otherwise WM_NAME is read.
    if (netNameReply && netNameReply->format == 8 && xcb_get_property_value_length(netNameReply.get()) > 0) {
        return std::string(static_cast<const char *>(xcb_get_property_value(netNameReply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(netNameReply.get())));
    }
    if (!nameReply || nameReply->format != 8)
        return {};
    const auto *text = static_cast<const char *>(xcb_get_property_value(nameReply.get()));
    const int length = xcb_get_property_value_length(nameReply.get());
    // WM_NAME may already be UTF-8; it is then copied unchanged.
    if (nameReply->type == m_ewmh.UTF8_STRING)
        return std::string(text, static_cast<std::size_t>(length));
    // STRING is Latin-1; compound text is read as Latin-1 too, right for its ASCII and Latin-1 parts.
    return latin1ToUtf8(text, length);
}

std::optional<WindowRect> X11WindowBackend::rectangle(WindowHandle window) const
{
    xcb_connection_t *c = m_connection.get();
    const auto window32 = static_cast<xcb_window_t>(window);
    // Geometry gives the size but a position relative to the parent; translating the window's
    // origin to the root gives its screen position, even inside a window manager's frame.
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(c, window32);
    const xcb_translate_coordinates_cookie_t originCookie =
        xcb_translate_coordinates(c, window32, m_screen->root, 0, 0);
    const auto geometry = owned(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    const auto origin = owned(xcb_translate_coordinates_reply(c, originCookie, nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    // The width and height are the window's inside, without its X border.
    return WindowRect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

bool X11WindowBackend::activate(WindowHandle window) const
{
    xcb_connection_t *c = m_connection.get();
    const auto window32 = static_cast<xcb_window_t>(window);
    // The window manager's way first, which also switches desktops and restores a minimised
    // window; without a window manager nobody answers it, so the window is raised and focused
    // directly as well (harmless under one: it then only reorders the frame's content).
    xcb_ewmh_request_change_active_window(&m_ewmh, m_screenNumber, window32,
                                          XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME, XCB_NONE);
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // Stack mode Above puts the window over its siblings.
    xcb_configure_window(c, window32, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // The checked request lets the server report a refusal, and waiting for that check flushes
    // every request sent before it.
    const auto focus = owned(xcb_request_check(
        c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, window32, XCB_CURRENT_TIME)));
    // A focus refused (the window is not viewable) still leaves it raised.
    return xcb_connection_has_error(c) == 0;
}

std::optional<BgraImage> X11WindowBackend::pixels(WindowHandle window, const WindowRect &area) const
{
    // The window's own content first; a window partly off the screen cannot give it and is taken
    // from what the screen shows, as a window that refuses to draw itself would be.
    if (std::optional<BgraImage> image =
            readImage(static_cast<xcb_drawable_t>(window), 0, 0, area.width, area.height))
        return image;
    return readFromScreen(area);
}

std::optional<BgraImage> X11WindowBackend::readImage(xcb_drawable_t drawable, int x, int y, int width,
                                                     int height) const
{
    xcb_connection_t *c = m_connection.get();
    // Z pixmap with an all-ones plane mask gives every plane packed per pixel; the area is
    // narrowed to X's 16-bit fields.
    const auto reply = owned(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~0u),
        nullptr));
    // A failed request, such as one on a window not wholly on the screen, gives no reply; depths
    // other than 24 and 32 cannot match the layout below.
    if (!reply || (reply->depth != 24 && reply->depth != 32))
        return std::nullopt;
    // Only the layout every true-colour server of today uses is read: 32 bits per pixel, least
    // significant byte first, red in the third byte; anything else is a failed capture.
    const xcb_setup_t *setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return std::nullopt;
    bool fourBytes = false;
    // The server's pixmap format for the reply's depth sets the memory layout: 32 bits per pixel
    // padded to 32 means rows of exactly width × 4 bytes.
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == reply->depth)
            fourBytes = formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t size = stride * static_cast<std::size_t>(height);
    // A reply shorter than width × height × 4 bytes is refused: 100 x 50 needs 20000.
    if (!fourBytes || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < size)
        return std::nullopt;
    // The reply's visual must have red at 0xFF0000, the third byte of a little-endian pixel, so
    // the bytes read blue, green, red.
    for (auto depths = xcb_screen_allowed_depths_iterator(m_screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == reply->visual && visuals.data->red_mask != 0xFF0000)
                return std::nullopt;
        }
    }
    BgraImage image{
        width, height,
        std::vector<std::uint8_t>(xcb_get_image_data(reply.get()), xcb_get_image_data(reply.get()) + size)};
    // Starting at 3 and stepping by 4 clears the fourth byte of each pixel, which at depth 32 may
    // hold alpha.
    for (std::size_t i = 3; i < size; i += 4)
        image.bytes[i] = 0; // the fourth byte is unused in the file
    return image;
}

std::optional<BgraImage> X11WindowBackend::readFromScreen(const WindowRect &area) const
{
    // The area clipped to the screen: a window at left -30 and 200 wide covers screen columns 0 to
    // 169.
    const int left = std::max(area.left, 0);
    const int top = std::max(area.top, 0);
    const int right = std::min(area.left + area.width, static_cast<int>(m_screen->width_in_pixels));
    const int bottom = std::min(area.top + area.height, static_cast<int>(m_screen->height_in_pixels));
    // A window wholly off the screen has nothing there to show.
    if (right <= left || bottom <= top)
        return std::nullopt;
    const std::optional<BgraImage> shown = readImage(m_screen->root, left, top, right - left, bottom - top);
    if (!shown)
        return std::nullopt;
    // What lies off the screen stays black.
    BgraImage image{area.width, area.height,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(area.width) * 4 * area.height)};
    // Row r of the shown part goes to row top - area.top + r of the image, from column left -
    // area.left; in the example above that is column 30, leaving columns 0 to 29 zero.
    for (int row = 0; row < shown->height; ++row) {
        const auto source = shown->bytes.begin() + static_cast<std::ptrdiff_t>(row) * shown->width * 4;
        const std::size_t target =
            (static_cast<std::size_t>(top - area.top + row) * area.width + (left - area.left)) * 4;
        std::copy(source, source + shown->width * 4,
                  image.bytes.begin() + static_cast<std::ptrdiff_t>(target));
    }
    return image;
}

} // namespace capture_bridge
