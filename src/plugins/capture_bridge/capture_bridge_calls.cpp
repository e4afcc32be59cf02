/*
 * Each call opens a fresh backend through the injected opener, works on it, and drops it when the
 * call returns. A failed open gives an empty list, no path, or false.
 */
#include "plugins/capture_bridge/capture_bridge_calls.h"

#include "plugins/capture_bridge/kept_windows.h"
#include "plugins/capture_bridge/running_program_lister.h"
#include "plugins/capture_bridge/window_capturer.h"

namespace capture_bridge {

CaptureBridgeCalls::CaptureBridgeCalls(BackendOpener openBackend, TemporaryBmpFile files)
    : m_openBackend(std::move(openBackend))
    , m_files(std::move(files))
{}

std::vector<RunningProgram> CaptureBridgeCalls::listRunningApps() const
{
    const std::unique_ptr<WindowBackend> backend = m_openBackend();
    return backend ? RunningProgramLister(*backend).list() : std::vector<RunningProgram>{};
}

std::optional<std::string>
CaptureBridgeCalls::captureWindowBmpToFile(const std::optional<std::string> &id) const
{
    const std::unique_ptr<WindowBackend> backend = m_openBackend();
    return backend ? WindowCapturer(*backend, m_files).capture(id) : std::nullopt;
}

std::optional<bool> CaptureBridgeCalls::activateApp(const std::optional<std::string> &id) const
{
    const std::unique_ptr<WindowBackend> backend = m_openBackend();
    // An unreachable windowing system reports false, while a backend that cannot activate reports
    // nothing, which the plug-in turns into NotImplemented.
    if (!backend)
        return false;
    if (!backend->canActivate())
        return std::nullopt;
    const std::optional<KeptWindow> kept = KeptWindows(*backend).topmostOf(id);
    // Gives false both when no kept window matches id and when the backend refuses to activate the
    // match.
    return kept && backend->activate(kept->window.handle);
}

} // namespace capture_bridge
