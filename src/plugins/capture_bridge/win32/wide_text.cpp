/*
 * Converts between UTF-16 and UTF-8 with the Win32 conversion functions, each in two passes: the
 * first asks only for the output length, the second fills a string of exactly that size.
 */
#include "plugins/capture_bridge/win32/wide_text.h"

#include "plugins/capture_bridge/win32/windows_api.h"

namespace capture_bridge::wide_text {

std::string toUtf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int length = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    // A zero or negative length means the conversion failed; the result is then empty, as for
    // empty input.
    if (bytes <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::wstring toWide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int length = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), units);
    return wide;
}

} // namespace capture_bridge::wide_text
