#pragma once

#include <string>
#include <string_view>

// Paths and titles travel as UTF-8; these helpers give them the comparisons of a system whose
// strings are UTF-16, so that listing order and matching are the same on every platform.
namespace capture_bridge::path_text {

// The UTF-16 code units of `utf8`. A byte that is not part of valid UTF-8 (Linux paths may hold
// any bytes) becomes the lone unit 0xDC00 + byte, so that distinct paths keep distinct keys.
std::u16string utf16CodeUnits(std::string_view utf8);

// Whether both texts are equal once letters of ASCII and Latin-1 are folded to lower case.
bool equalIgnoringCase(std::string_view left, std::string_view right);

// The part of `path` after its last "/" or "\", or the whole path when it has neither.
std::string fileName(std::string_view path);

} // namespace capture_bridge::path_text
