#pragma once

#include <cstdint>
#include <string>

namespace capture_bridge {

using WindowHandle = std::uint64_t;
using ProcessId = std::int64_t;

// What a back end tells of one top-level window; only some of them count as a program's window.
struct TopLevelWindow
{
    WindowHandle handle = 0;
    bool visible = false;
    bool owned = false;      // has an owner window (a dialog or a transient of another window)
    bool toolWindow = false; // palettes, menus, docks: never a program's main window
    ProcessId processId = 0; // 0 when the window does not tell

    // A window that stands for its program in the list and as a capture target.
    bool kept() const { return visible && !owned && !toolWindow; }

    bool operator==(const TopLevelWindow &other) const
    {
        return handle == other.handle && visible == other.visible && owned == other.owned &&
               toolWindow == other.toolWindow && processId == other.processId;
    }
    bool operator!=(const TopLevelWindow &other) const { return !(*this == other); }
    std::string toString() const;
};

} // namespace capture_bridge
