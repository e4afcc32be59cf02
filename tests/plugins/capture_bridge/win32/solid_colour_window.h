#pragma once

#include "plugins/capture_bridge/win32/windows_api.h"

#include <string>

// A top-level window filled with one colour, which it paints both on the screen and into any
// context it is asked to print its client area into (WM_PRINTCLIENT): under Wine, PrintWindow
// gets nothing else. Destroyed with this object.
class SolidColourWindow
{
public:
    SolidColourWindow(const std::wstring &title, COLORREF colour, RECT frame);
    ~SolidColourWindow();
    SolidColourWindow(const SolidColourWindow &) = delete;
    SolidColourWindow &operator=(const SolidColourWindow &) = delete;

    HWND handle() const { return m_window; }

    // Handles what is waiting, for `milliseconds`: shown windows get painted and flushed to the
    // screen only while their thread handles messages.
    static void pumpMessages(DWORD milliseconds);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    COLORREF m_colour;
    HWND m_window = nullptr;
};
