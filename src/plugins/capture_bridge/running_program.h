#pragma once

#include <string>

namespace capture_bridge {

// One program that shows a top-level window, as "listRunningApps" reports it (both texts UTF-8).
struct RunningProgram
{
    std::string id;          // the executable's full path: the key a capture asks for
    std::string displayName; // the chosen window title, or the executable's file name

    bool operator==(const RunningProgram &other) const
    {
        return id == other.id && displayName == other.displayName;
    }
    bool operator!=(const RunningProgram &other) const { return !(*this == other); }
    std::string toString() const;
};

} // namespace capture_bridge
