#include "plugins/capture_bridge/win32/win32_window_backend.h"

#include "plugins/capture_bridge/win32/wide_text.h"

#include "plugins/capture_bridge/win32/windows_api.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace capture_bridge {

namespace {

// Querying the path needs no more than this; asking for more would fail on protected processes.
constexpr DWORD processAccess = PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ;
static_assert(processAccess == 0x1010);
// Paths of this length or more are not reported: such a program is left out of the list.
constexpr DWORD imagePathUnits = 260;
// At most 511 characters of a title, and its terminator.
constexpr int titleUnits = 512;
// Asks the window to draw what a compositor would show (not always in the mingw headers).
constexpr UINT renderFullContent = 2;

struct ReleaseScreenDc
{
    void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
struct DeleteMemoryDc
{
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct DeleteBitmap
{
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ReleaseScreenDc>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DeleteMemoryDc>;
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmap>;

// Keeps a bitmap selected into a memory context for as long as it lives, then puts back what was
// selected before, so that the bitmap can be read and deleted.
class BitmapSelection
{
public:
    BitmapSelection(HDC memory, HBITMAP bitmap)
        : m_memory(memory)
        , m_previous(SelectObject(memory, bitmap))
    {}
    ~BitmapSelection() { SelectObject(m_memory, m_previous); }
    BitmapSelection(const BitmapSelection &) = delete;
    BitmapSelection &operator=(const BitmapSelection &) = delete;

private:
    HDC m_memory;
    HGDIOBJ m_previous;
};

HWND toHwnd(WindowHandle window)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

WindowHandle toHandle(HWND window)
{
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

DWORD processOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

BOOL CALLBACK collectWindow(HWND window, LPARAM handles)
{
    reinterpret_cast<std::vector<HWND> *>(handles)->push_back(window);
    return TRUE; // every window, however many
}

// A bitmap of the screen's format holding the window's picture; nothing when GDI refuses one.
Bitmap render(HWND window, const WindowRect &area)
{
    const ScreenDc screen(GetDC(nullptr));
    if (!screen)
        return nullptr;
    const MemoryDc memory(CreateCompatibleDC(screen.get()));
    if (!memory)
        return nullptr;
    Bitmap bitmap(CreateCompatibleBitmap(screen.get(), area.width, area.height));
    if (!bitmap)
        return nullptr;
    const BitmapSelection selected(memory.get(), bitmap.get());
    const bool ownWindow = processOf(window) == GetCurrentProcessId();
    if (ownWindow || !PrintWindow(window, memory.get(), renderFullContent)) {
        // What the screen shows there, whatever covers the window: better than no picture.
        BitBlt(memory.get(), 0, 0, area.width, area.height, screen.get(), area.left, area.top, SRCCOPY);
    }
    return bitmap;
}

// The bitmap's rows as 32-bit pixels, top row first; nothing when they cannot be read back.
std::optional<BgraImage> readBack(HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    BITMAPINFOHEADER &header = info.bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height; // positive: the rows come bottom-up
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(stride * static_cast<std::size_t>(height));
    int rowsRead = 0;
    {
        const ScreenDc screen(GetDC(nullptr));
        if (!screen)
            return std::nullopt;
        rowsRead = GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(height), bottomUp.data(), &info,
                             DIB_RGB_COLORS);
    }
    if (rowsRead == 0)
        return std::nullopt;
    BgraImage image{width, height, std::vector<std::uint8_t>(bottomUp.size())};
    for (int row = 0; row < height; ++row) {
        const auto source = bottomUp.begin() + static_cast<std::ptrdiff_t>(stride * (height - 1 - row));
        std::copy(source, source + static_cast<std::ptrdiff_t>(stride),
                  image.bytes.begin() + static_cast<std::ptrdiff_t>(stride * row));
    }
    return image;
}

} // namespace

std::vector<TopLevelWindow> Win32WindowBackend::topLevelWindows() const
{
    // Handles first, questions after: a window that goes meanwhile answers empty, and no window
    // function runs inside the enumeration.
    std::vector<HWND> handles;
    EnumWindows(&collectWindow, reinterpret_cast<LPARAM>(&handles));
    std::vector<TopLevelWindow> windows;
    windows.reserve(handles.size());
    for (const HWND window : handles) {
        windows.push_back({toHandle(window), IsWindowVisible(window) != FALSE,
                           GetWindow(window, GW_OWNER) != nullptr,
                           (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0,
                           static_cast<ProcessId>(processOf(window))});
    }
    return windows;
}

std::string Win32WindowBackend::imagePath(ProcessId processId) const
{
    if (processId <= 0 || processId > static_cast<ProcessId>(MAXDWORD))
        return {};
    const HANDLE process = OpenProcess(processAccess, FALSE, static_cast<DWORD>(processId));
    if (!process)
        return {};
    wchar_t path[imagePathUnits];
    DWORD length = imagePathUnits;
    const BOOL known = QueryFullProcessImageNameW(process, 0, path, &length);
    CloseHandle(process);
    return known ? wide_text::toUtf8(std::wstring_view(path, length)) : std::string();
}

std::string Win32WindowBackend::title(WindowHandle window) const
{
    wchar_t text[titleUnits] = {};
    GetWindowTextW(toHwnd(window), text, titleUnits);
    return wide_text::toUtf8(text);
}

std::optional<WindowRect> Win32WindowBackend::rectangle(WindowHandle window) const
{
    RECT rect{};
    if (!GetWindowRect(toHwnd(window), &rect))
        return std::nullopt;
    return WindowRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::optional<BgraImage> Win32WindowBackend::pixels(WindowHandle window, const WindowRect &area) const
{
    const Bitmap bitmap = render(toHwnd(window), area);
    if (!bitmap)
        return std::nullopt;
    BITMAP description{};
    if (GetObjectW(bitmap.get(), sizeof description, &description) == 0)
        return std::nullopt;
    return readBack(bitmap.get(), area.width, area.height);
}

} // namespace capture_bridge
