/*
 * Gives a readable summary of an image, its size and byte count but not its pixels, for example
 * "BgraImage(2 x 1, 8 bytes)".
 */
#include "plugins/capture_bridge/bgra_image.h"

namespace capture_bridge {

std::string BgraImage::toString() const
{
    return "BgraImage(" + std::to_string(width) + " x " + std::to_string(height) + ", " +
           std::to_string(bytes.size()) + " bytes)";
}

} // namespace capture_bridge
