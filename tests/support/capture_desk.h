#pragma once

#include "plugins/capture_bridge/private_xvfb.h"

#include <QProcess>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

// The other program and the client's capture channels as the lookup meets them, for tests that
// have filled the registry: a private X server, the built capture plug-in loaded and text
// recognition served on the registry's channels, and windows showing a patient's name.
class CaptureDesk
{
public:
    CaptureDesk();
    ~CaptureDesk();

    CaptureDesk(const CaptureDesk &) = delete;
    CaptureDesk &operator=(const CaptureDesk &) = delete;

    // Empty when ready; otherwise why the desk cannot run here (for QSKIP).
    QString unavailableReason() const { return m_unavailable; }

    // Shows a window of the name program; its id (the program's executable path) as the plug-in
    // lists it, or empty when the window did not come up.
    QString showWindow(const QString &title, const QString &text, const QRect &geometry, int pointSize = 28);
    void closeWindows();
    // The window of the name program as the plug-in captures it, saved as PNG to look at.
    static bool saveWindow(const QString &path);

    static QString programId();

private:
    std::unique_ptr<PrivateXvfb> m_xvfb;
    std::vector<std::unique_ptr<QProcess>> m_windows;
    QString m_unavailable;
};
