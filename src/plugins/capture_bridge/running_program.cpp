/*
 * Gives a readable form of a program entry, its id and display name, for messages and test output.
 */
#include "plugins/capture_bridge/running_program.h"

namespace capture_bridge {

std::string RunningProgram::toString() const
{
    return "RunningProgram(id=" + id + ", displayName=" + displayName + ")";
}

} // namespace capture_bridge
