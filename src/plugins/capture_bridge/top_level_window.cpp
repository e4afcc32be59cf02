/*
 * Renders a window's record as readable text, such as "TopLevelWindow(handle=5, visible=yes,
 * owned=no, toolWindow=no, processId=42)".
 */
#include "plugins/capture_bridge/top_level_window.h"

namespace capture_bridge {

std::string TopLevelWindow::toString() const
{
    return "TopLevelWindow(handle=" + std::to_string(handle) + ", visible=" + (visible ? "yes" : "no") +
           ", owned=" + (owned ? "yes" : "no") + ", toolWindow=" + (toolWindow ? "yes" : "no") +
           ", processId=" + std::to_string(processId) + ")";
}

} // namespace capture_bridge
