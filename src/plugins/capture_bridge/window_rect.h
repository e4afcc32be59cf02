/*
 * Holds a window's position and size as four ints, compared field by field; backends fill it, and
 * capture sizes its pixel buffer from width and height.
 */
#pragma once

#include <string>

namespace capture_bridge {

// A window's outer rectangle in screen coordinates.
struct WindowRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowRect &other) const
    {
        return left == other.left && top == other.top && width == other.width && height == other.height;
    }
    bool operator!=(const WindowRect &other) const { return !(*this == other); }
    std::string toString() const;
};

} // namespace capture_bridge
