#include "plugins/capture_bridge/platform_capture_bridge_calls.h"

#include "plugins/capture_bridge/win32/win32_window_backend.h"

#include "plugins/capture_bridge/win32/windows_api.h"

namespace capture_bridge {

namespace {

// The user's temporary folder as Windows names it ($TMP, $TEMP, the profile, the system folder).
std::filesystem::path temporaryFolder()
{
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH)
        return std::filesystem::path(L"C:\\Windows\\Temp"); // the system's own temporary folder
    return std::filesystem::path(std::wstring(folder, length));
}

} // namespace

CaptureBridgeCalls platformCaptureBridgeCalls()
{
    return CaptureBridgeCalls(
        [] { return std::unique_ptr<WindowBackend>(std::make_unique<Win32WindowBackend>()); },
        TemporaryBmpFile(temporaryFolder(), TemporaryBmpFile::randomNames()));
}

} // namespace capture_bridge
