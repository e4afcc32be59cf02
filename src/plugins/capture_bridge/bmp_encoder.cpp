/*
 * Writes a BgraImage as a BMP file in memory: the header fields go out little-endian through put16
 * and put32, then the pixel rows follow in reverse order.
 */
#include "plugins/capture_bridge/bmp_encoder.h"

namespace capture_bridge {

namespace {

// Writes the low byte first, so 0x4D42 becomes the bytes 0x42, 0x4D.
void put16(std::vector<std::uint8_t> &out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace

std::vector<std::uint8_t> BmpEncoder::encode(const BgraImage &image) const
{
    // 32-bit pixels need no row padding, because width*4 already meets BMP's 4-byte row alignment;
    // a width of 3 gives 12 bytes per row.
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    const std::size_t pixelBytes = stride * static_cast<std::size_t>(image.height);
    std::vector<std::uint8_t> out;
    out.reserve(headerSize + pixelBytes);
    put16(out, 0x4D42);
    // The file size is header plus pixels: a 2 x 2 image gives 54 + 16 = 70.
    put32(out, static_cast<std::uint32_t>(headerSize + pixelBytes));
    put16(out, 0);
    put16(out, 0);
    put32(out, headerSize);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(image.width));
    put32(out, static_cast<std::uint32_t>(image.height)); // positive: bottom-up rows
    put16(out, 1);
    put16(out, 32);
    for (int field = 0; field < 6; ++field) // compression, image size, resolutions, colours
        put32(out, 0);
    // The source rows are top-down and the height is written as positive, so rows are copied last
    // first; this assumes bytes holds at least stride*height bytes.
    for (int row = image.height - 1; row >= 0; --row) {
        const auto begin = image.bytes.begin() + static_cast<std::ptrdiff_t>(stride * row);
        out.insert(out.end(), begin, begin + static_cast<std::ptrdiff_t>(stride));
    }
    return out;
}

} // namespace capture_bridge
