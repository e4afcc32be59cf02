#pragma once

#include <string>
#include <string_view>

// Windows speaks UTF-16, the channel UTF-8.
namespace capture_bridge::wide_text {

// Lone surrogates, which window titles may hold, become U+FFFD.
std::string toUtf8(std::wstring_view wide);
// Invalid UTF-8 becomes U+FFFD.
std::wstring toWide(std::string_view utf8);

} // namespace capture_bridge::wide_text
