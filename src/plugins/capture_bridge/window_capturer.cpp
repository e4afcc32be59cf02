/*
 * Captures one window to a BMP file by chaining the parts: pick the window for the id, read its
 * rectangle and pixels from the backend, check that the pixels fill the rectangle, then encode and
 * write.
 */
#include "plugins/capture_bridge/window_capturer.h"

#include "plugins/capture_bridge/kept_windows.h"

namespace capture_bridge {

WindowCapturer::WindowCapturer(const WindowBackend &backend, const TemporaryBmpFile &files)
    : m_backend(backend)
    , m_files(files)
{}

std::optional<std::string> WindowCapturer::capture(const std::optional<std::string> &id) const
{
    const std::optional<KeptWindow> kept = KeptWindows(m_backend).topmostOf(id);
    if (!kept)
        return std::nullopt;
    const std::optional<WindowRect> rect = m_backend.rectangle(kept->window.handle);
    if (!rect || rect->width < 1 || rect->height < 1)
        return std::nullopt;
    const std::optional<BgraImage> image = m_backend.pixels(kept->window.handle, *rect);
    // Four bytes per pixel: a 100 x 50 rectangle needs exactly 20000 bytes, and anything else is
    // refused before encoding.
    const std::size_t expectedBytes = static_cast<std::size_t>(rect->width) * 4 * rect->height;
    if (!image || image->width != rect->width || image->height != rect->height ||
        image->bytes.size() != expectedBytes)
        return std::nullopt;
    return m_files.write(m_encoder.encode(*image));
}

} // namespace capture_bridge
