/*
 * Stands in for the system's window list, so the lister can be tested without real windows. The
 * test hands over windows, topmost first, and a map from process id to executable path. Each query
 * answers from that data, by handle, and gives an empty or absent value for a handle it no longer
 * holds. close removes a window so later queries treat it as gone.
 */
#pragma once

#include "plugins/capture_bridge/window_backend.h"

#include <map>
#include <string>
#include <vector>

// A desktop described in the test: windows topmost first, each with what the system would tell of it.
struct FakeWindow
{
    capture_bridge::TopLevelWindow window;
    std::string title;
    capture_bridge::WindowRect rect;
    // Filled with this colour (0xRRGGBB) when captured; no pixels when `unreadable`.
    std::uint32_t rgb = 0;
    // Makes pixels() answer nothing even though the window still exists.
    bool unreadable = false;
};

class FakeWindowBackend : public capture_bridge::WindowBackend
{
public:
    FakeWindowBackend(std::vector<FakeWindow> windows, std::map<capture_bridge::ProcessId, std::string> paths)
        : m_windows(std::move(windows))
        , m_paths(std::move(paths))
    {}

    // The window closes: the system no longer knows it.
    void close(capture_bridge::WindowHandle handle)
    {
        // Removes every entry with that handle, so title, rectangle and pixels then return empty
        // or absent values for it.
        std::erase_if(m_windows, [&](const FakeWindow &w) { return w.window.handle == handle; });
    }

    std::vector<capture_bridge::TopLevelWindow> topLevelWindows() const override
    {
        std::vector<capture_bridge::TopLevelWindow> windows;
        for (const FakeWindow &w : m_windows)
            windows.push_back(w.window);
        return windows;
    }

    std::string imagePath(capture_bridge::ProcessId processId) const override
    {
        const auto found = m_paths.find(processId);
        // A process missing from the map gets an empty path.
        return found == m_paths.end() ? std::string() : found->second;
    }

    std::string title(capture_bridge::WindowHandle handle) const override
    {
        const FakeWindow *w = find(handle);
        return w ? w->title : std::string();
    }

    std::optional<capture_bridge::WindowRect> rectangle(capture_bridge::WindowHandle handle) const override
    {
        const FakeWindow *w = find(handle);
        return w ? std::optional(w->rect) : std::nullopt;
    }

    std::optional<capture_bridge::BgraImage> pixels(capture_bridge::WindowHandle handle,
                                                    const capture_bridge::WindowRect &area) const override
    {
        const FakeWindow *w = find(handle);
        if (!w || w->unreadable)
            return std::nullopt;
        // The image takes its size from the requested area, not from the window's rectangle. Each
        // pixel is written as blue, green, red, then a zero byte; for example rgb 0xFF0000 gives
        // 00 00 FF 00.
        capture_bridge::BgraImage image{area.width, area.height, {}};
        for (int i = 0; i < area.width * area.height; ++i) {
            image.bytes.insert(image.bytes.end(), {std::uint8_t(w->rgb), std::uint8_t(w->rgb >> 8),
                                                   std::uint8_t(w->rgb >> 16), 0});
        }
        return image;
    }

private:
    // Returns the first window with the handle, or nullptr. The pointer points into m_windows, so
    // close() can invalidate it.
    const FakeWindow *find(capture_bridge::WindowHandle handle) const
    {
        for (const FakeWindow &w : m_windows) {
            if (w.window.handle == handle)
                return &w;
        }
        return nullptr;
    }

    std::vector<FakeWindow> m_windows;
    std::map<capture_bridge::ProcessId, std::string> m_paths;
};
