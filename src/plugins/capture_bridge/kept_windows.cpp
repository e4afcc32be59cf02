/*
 * Narrows the backend's top-level windows to those that pass kept() and whose process has a known
 * executable path, keeping the backend's order, and finds the first such window for a given path.
 */
#include "plugins/capture_bridge/kept_windows.h"

#include "plugins/capture_bridge/path_text.h"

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
        // A window whose executable path comes back empty is dropped, which keeps imagePath
        // non-empty.
        if (!path.empty())
            kept.push_back({window, std::move(path)});
    }
    return kept;
}

std::optional<KeptWindow> KeptWindows::topmostOf(const std::optional<std::string> &id) const
{
    if (!id || id->empty())
        return std::nullopt;
    // Returns the first match in enumeration order, which is the topmost one when the backend
    // lists windows topmost first.
    for (KeptWindow &kept : enumerate()) {
        if (path_text::equalIgnoringCase(kept.imagePath, *id))
            return std::move(kept);
    }
    return std::nullopt;
}

} // namespace capture_bridge
