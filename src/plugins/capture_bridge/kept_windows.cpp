#include "plugins/capture_bridge/kept_windows.h"

namespace capture_bridge {

std::string KeptWindow::toString() const
{
    return "KeptWindow(" + window.toString() + ", imagePath=" + imagePath + ")";
}

KeptWindows::KeptWindows(const WindowBackend &backend)
    : m_backend(backend)
{}

std::vector<KeptWindow> KeptWindows::enumerate() const
{
    std::vector<KeptWindow> kept;
    for (const TopLevelWindow &window : m_backend.topLevelWindows()) {
        if (!window.kept())
            continue;
        std::string path = m_backend.imagePath(window.processId);
        if (!path.empty())
            kept.push_back({window, std::move(path)});
    }
    return kept;
}

} // namespace capture_bridge
