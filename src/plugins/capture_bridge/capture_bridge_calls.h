#pragma once

#include "plugins/capture_bridge/running_program.h"
#include "plugins/capture_bridge/temporary_bmp_file.h"
#include "plugins/capture_bridge/window_backend.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture_bridge {

// The two calls of the "veltaro/external_source_capture" channel, ready for the channel's handler.
// No state survives a call: each one opens the windowing system anew.
class CaptureBridgeCalls
{
public:
    // Gives nothing when the windowing system cannot be reached.
    using BackendOpener = std::function<std::unique_ptr<WindowBackend>()>;

    CaptureBridgeCalls(BackendOpener openBackend, TemporaryBmpFile files);

    std::vector<RunningProgram> listRunningApps() const;
    std::optional<std::string> captureWindowBmpToFile(const std::optional<std::string> &id) const;
    // Brings forward the topmost window of the program whose path matches `id` (ignoring case, as
    // the capture does): false when none does; nothing where the platform cannot activate a window.
    std::optional<bool> activateApp(const std::optional<std::string> &id) const;

private:
    BackendOpener m_openBackend;
    TemporaryBmpFile m_files;
};

} // namespace capture_bridge
