#include "plugins/capture_bridge/platform_capture_bridge_calls.h"

#include "plugins/capture_bridge/x11/x11_window_backend.h"

namespace capture_bridge {

CaptureBridgeCalls platformCaptureBridgeCalls()
{
    // The temporary folder is found once, when the channel is registered; the windowing system is
    // opened anew on each call.
    std::error_code noFolder;
    std::filesystem::path folder = std::filesystem::temp_directory_path(noFolder);
    if (noFolder)
        folder = "/tmp";
    return CaptureBridgeCalls([] { return std::unique_ptr<WindowBackend>(X11WindowBackend::open(nullptr)); },
                              TemporaryBmpFile(folder, TemporaryBmpFile::randomNames()));
}

} // namespace capture_bridge
