#pragma once

#include "plugins/capture_bridge/bmp_encoder.h"
#include "plugins/capture_bridge/temporary_bmp_file.h"
#include "plugins/capture_bridge/window_backend.h"

#include <optional>
#include <string>

namespace capture_bridge {

// "captureWindowBmpToFile": the topmost kept window of the program whose path matches the id
// (ignoring case) is written as a BMP file; every failure gives nothing rather than an error.
class WindowCapturer
{
public:
    WindowCapturer(const WindowBackend &backend, const TemporaryBmpFile &files);

    // `id` is absent when the call's argument was not a string.
    std::optional<std::string> capture(const std::optional<std::string> &id) const;

private:
    const WindowBackend &m_backend;
    const TemporaryBmpFile &m_files;
    BmpEncoder m_encoder;
};

} // namespace capture_bridge
