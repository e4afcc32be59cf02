#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace capture_bridge {

// A window's pixels, rows top-down, 4 bytes per pixel in the order blue, green, red, unused.
struct BgraImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes; // width * 4 * height

    bool operator==(const BgraImage &other) const
    {
        return width == other.width && height == other.height && bytes == other.bytes;
    }
    bool operator!=(const BgraImage &other) const { return !(*this == other); }
    std::string toString() const;
};

} // namespace capture_bridge
