// Another program's windows for the capture driver: each pair of arguments, a title and a colour
// as "RRGGBB", is one window, the later ones above the earlier ones and further right. It runs
// until one of them is asked to close.

#include "solid_colour_window.h"

#include <cwchar>
#include <memory>
#include <vector>

int wmain(int argc, wchar_t **argv)
{
    std::vector<std::unique_ptr<SolidColourWindow>> windows;
    for (int i = 1; i + 1 < argc; i += 2) {
        const unsigned long rgb = std::wcstoul(argv[i + 1], nullptr, 16);
        const LONG left = 60 + 340 * static_cast<LONG>(windows.size());
        windows.push_back(std::make_unique<SolidColourWindow>(
            argv[i], RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF),
            RECT{left, 420, left + 300, 620}));
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
