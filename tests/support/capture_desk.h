#pragma once

#include "plugins/capture_bridge/private_xvfb.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ILogRepository;
class MethodChannelRegistry;
class PluginLoader;

// The other program's side of a capture, as the client meets it: a private X server the client's
// session names, the built capture plug-in loaded into the given registry (it leaves with the
// desk), and window programs on that server.
class CaptureDesk
{
public:
    CaptureDesk(std::shared_ptr<MethodChannelRegistry> registry, std::shared_ptr<ILogRepository> log);
    ~CaptureDesk();

    CaptureDesk(const CaptureDesk &) = delete;
    CaptureDesk &operator=(const CaptureDesk &) = delete;

    // Empty when ready; otherwise why the desk cannot run here (for QSKIP).
    QString unavailableReason() const { return m_unavailable; }

    // True when the plug-in loaded and registered.
    bool loadPlugin();

    // `program` showing the windows its arguments describe; nothing when the desk is unavailable or
    // the windows did not come up.
    WindowProgram startWindowProgram(const QString &program, const QStringList &windows) const;

    // Shows a window of the name program until closeWindows (or the desk goes); its id as the
    // plug-in lists it, or empty when the window did not come up.
    QString showWindow(const QString &title, const QString &text, const QRect &geometry, int pointSize = 28);
    void closeWindows();
    // The name program's window titled `title` as the client captures it, kept as `name`.png among
    // the screenshots when they are asked for.
    static void saveWindow(const QString &title, const QString &name);

    // The programs as the plug-in names them: the one drawing plain coloured windows, and the one
    // showing a patient's name. Empty where the plug-in is not built.
    static QString windowProgram();
    static QString nameProgram();

private:
    const std::shared_ptr<MethodChannelRegistry> m_registry;
    const std::shared_ptr<ILogRepository> m_log;
    // In this order so that the windows go first and the server last.
    std::unique_ptr<PrivateXvfb> m_xvfb;
    std::unique_ptr<PluginLoader> m_loader;
    std::vector<WindowProgram> m_windows;
    QString m_unavailable;
};
