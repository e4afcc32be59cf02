#include "plugins/capture_bridge/platform_capture_bridge_calls.h"

#include "plugins/capture_bridge/x11/x11_window_backend.h"

namespace capture_bridge {

CaptureBridgeCalls platformCaptureBridgeCalls()
{
    // Asked on each capture rather than once: the folder may change between calls ($TMPDIR).
    std::error_code noFolder;
    std::filesystem::path folder = std::filesystem::temp_directory_path(noFolder);
    if (noFolder)
        folder = "/tmp";
    return CaptureBridgeCalls([] { return std::unique_ptr<WindowBackend>(X11WindowBackend::open(nullptr)); },
                              TemporaryBmpFile(folder, TemporaryBmpFile::randomNames()));
}

} // namespace capture_bridge
