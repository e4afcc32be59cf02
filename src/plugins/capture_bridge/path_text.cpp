/*
 * Decodes UTF-8 one code point at a time with nextCodePoint, which both utf16CodeUnits and
 * equalIgnoringCase use, so an invalid byte is treated the same way in conversion and in
 * comparison.
 */
#include "plugins/capture_bridge/path_text.h"

namespace capture_bridge::path_text {

namespace {

constexpr char32_t escapedByteBase = 0xDC00;

// Decodes one code point at `index` and moves past it; an invalid sequence yields its first byte
// escaped (see utf16CodeUnits).
char32_t nextCodePoint(std::string_view text, std::size_t &index)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(index);
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++index;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    }
    // A truncated sequence, or a lead byte that is a continuation byte or above 0xF7, leaves valid
    // false.
    bool valid = length > 0 && index + length <= text.size();
    for (int i = 1; valid && i < length; ++i) {
        const unsigned char next = byteAt(index + i);
        valid = (next & 0xC0) == 0x80;
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and UTF-16 surrogates: C0 80 decodes to 0,
    // which is below the minimum 0x80, and so becomes the escaped 0xDCC0.
    valid = valid && value >= minimum && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    if (!valid) {
        ++index;
        // Only the lead byte is consumed, so the bytes after it are decoded afresh; for example E2
        // 41 gives 0xDCE2 and then "A".
        return escapedByteBase + lead;
    }
    index += length;
    return value;
}

char32_t foldCase(char32_t c)
{
    // Adds 0x20 to A to Z and to the Latin-1 capitals U+00C0 to U+00DE except U+00D7 (the
    // multiplication sign); for example É U+00C9 becomes é U+00E9.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    if (c == 0x178) // Ÿ, whose small letter ÿ is in Latin-1
        return 0xFF;
    return c;
}

} // namespace

std::u16string utf16CodeUnits(std::string_view utf8)
{
    std::u16string units;
    units.reserve(utf8.size());
    for (std::size_t index = 0; index < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, index);
        // An escaped byte (0xDC80 to 0xDCFF) is below 0x10000, so it lands here as one lone unit.
        if (c < 0x10000) {
            units.push_back(static_cast<char16_t>(c));
        } else {
            // Splits the code point into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
            // gives 0xD83D and 0xDE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

bool equalIgnoringCase(std::string_view left, std::string_view right)
{
    std::size_t l = 0;
    std::size_t r = 0;
    // The two indices advance separately because matching code points may take different numbers
    // of bytes; the texts are equal only when both ends are reached together.
    while (l < left.size() && r < right.size()) {
        if (foldCase(nextCodePoint(left, l)) != foldCase(nextCodePoint(right, r)))
            return false;
    }
    return l == left.size() && r == right.size();
}

std::string fileName(std::string_view path)
{
    // Either separator counts on every platform, so "C:\a/b.exe" gives "b.exe", and a path ending
    // in a separator gives an empty name.
    const std::size_t separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

} // namespace capture_bridge::path_text
