/*
 * Opens top-level windows that each paint their client area in one fixed colour, on screen and
 * into any context handed over by WM_PRINTCLIENT. The window class is registered once per process
 * with the default procedure. Each window then installs its own procedure only after storing its
 * owner in GWLP_USERDATA, so the procedure always finds its object. pumpMessages drains the
 * calling thread's queue for a fixed time, which is what lets shown windows paint.
 */
#include "solid_colour_window.h"

namespace {

const wchar_t *const className = L"VeltaroSolidColourWindow";

void registerClassOnce()
{
    // A function-local static runs the lambda once per process, so later windows reuse the class
    // instead of calling RegisterClassW again.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW; // replaced per window once it knows its colour
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = className;
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
}

// The brush is created and deleted on each call, so painting leaves no GDI object behind.
void fillClientArea(HWND window, HDC context, COLORREF colour)
{
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(context, &client, brush);
    DeleteObject(brush);
}

} // namespace

SolidColourWindow::SolidColourWindow(const std::wstring &title, COLORREF colour, RECT frame)
    : m_colour(colour)
{
    registerClassOnce();
    m_window = CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, frame.left, frame.top,
                               frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!m_window)
        return;
    // The owner is stored before the procedure is swapped in, so windowProcedure never reads a
    // null pointer; messages sent while CreateWindowExW runs reach DefWindowProcW instead.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_window, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&SolidColourWindow::windowProcedure));
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
}

SolidColourWindow::~SolidColourWindow()
{
    if (m_window)
        DestroyWindow(m_window);
}

void SolidColourWindow::pumpMessages(DWORD milliseconds)
{
    // For 100 ms this gives about ten rounds: each drains every message waiting for this thread's
    // windows, then sleeps 10 ms.
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (GetTickCount64() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

LRESULT CALLBACK SolidColourWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto *self = reinterpret_cast<const SolidColourWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // painted whole in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC context = BeginPaint(window, &paint);
        fillClientArea(window, context, self->m_colour);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        fillClientArea(window, reinterpret_cast<HDC>(wParam), self->m_colour);
        return 0;
    // Returning 0 keeps DefWindowProcW from destroying the window; the quit message ends the
    // owning program's loop, and the destructor destroys the window.
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
