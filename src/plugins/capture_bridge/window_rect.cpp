/*
 * Renders a rectangle as readable text, such as "WindowRect(10, 20, 300 x 200)".
 */
#include "plugins/capture_bridge/window_rect.h"

namespace capture_bridge {

std::string WindowRect::toString() const
{
    return "WindowRect(" + std::to_string(left) + ", " + std::to_string(top) + ", " + std::to_string(width) +
           " x " + std::to_string(height) + ")";
}

} // namespace capture_bridge
