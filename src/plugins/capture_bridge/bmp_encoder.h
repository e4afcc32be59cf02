#pragma once

#include "plugins/capture_bridge/bgra_image.h"

#include <cstdint>
#include <vector>

namespace capture_bridge {

// The captured-window file: a 54-byte header (file header and 40-byte info header, image size
// left 0) followed by the rows bottom-up, 32 bits per pixel.
class BmpEncoder
{
public:
    static constexpr std::size_t headerSize = 54;

    std::vector<std::uint8_t> encode(const BgraImage &image) const;
};

} // namespace capture_bridge
