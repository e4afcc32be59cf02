/*
 * Sets up the other side of a capture test: a private Xvfb whose display is exported through
 * DISPLAY, the capture plug-in loaded into the given registry, and window programs started on that
 * server. When the plug-in is not built or Xvfb does not start, the constructor records a reason
 * and every later call does nothing. The program paths are resolved to canonical paths so that
 * they match how the plug-in lists programs. saveWindow captures through the registry's use case
 * and writes a PNG only when a screenshot folder is set.
 */
#include "support/capture_desk.h"

#include "core/di/service_locator.h"
#include "core/log/i_log_repository.h"
#include "features/external_source_capture/domain/entities/target_app_entity.h"
#include "features/external_source_capture/domain/usecases/capture_window_png_use_case.h"
#include "host/method_channel_registry.h"
#include "host/plugin_loader.h"

#include "support/await_task.h"

#include <QFile>
#include <QFileInfo>

// Where the plug-in is built (Linux, with X11), the build names it and the window programs.
#ifndef CAPTURE_BRIDGE_LIBRARY_PATH
#define CAPTURE_BRIDGE_LIBRARY_PATH ""
// All three paths come from the build together, so leaving out the library path empties the
// program paths as well.
#define CAPTURE_TEST_WINDOW_PROGRAM ""
#define CAPTURE_NAME_WINDOW_PROGRAM ""
#endif

namespace {

// The plug-in lists a program under the path its executable resolves to.
QString listedPath(const QString &built)
{
    // canonicalFilePath resolves links and is empty for a file that does not exist, so an unbuilt
    // program yields an empty id.
    return built.isEmpty() ? QString() : QFileInfo(built).canonicalFilePath();
}

} // namespace

CaptureDesk::CaptureDesk(std::shared_ptr<MethodChannelRegistry> registry, std::shared_ptr<ILogRepository> log)
    : m_registry(std::move(registry))
    , m_log(std::move(log))
{
    if (QStringLiteral(CAPTURE_BRIDGE_LIBRARY_PATH).isEmpty()) {
        m_unavailable = QStringLiteral("capture_bridge is not built on this platform");
        return;
    }
    // m_xvfb stays null when the plug-in is not built, which is why startWindowProgram checks
    // m_unavailable before using it.
    m_xvfb = std::make_unique<PrivateXvfb>();
    if (m_xvfb->display().isEmpty()) {
        m_unavailable = QStringLiteral("Xvfb is missing or did not start");
        return;
    }
    // The plug-in reaches the windowing system the client's session names.
    qputenv("DISPLAY", m_xvfb->display().toUtf8());
}

CaptureDesk::~CaptureDesk() = default;

bool CaptureDesk::loadPlugin()
{
    if (!m_unavailable.isEmpty())
        return false;
    // The loader lives in the desk, so the plug-in stays loaded until the desk is destroyed.
    m_loader = std::make_unique<PluginLoader>(m_registry, m_log);
    return m_loader->load(QStringLiteral(CAPTURE_BRIDGE_LIBRARY_PATH));
}

WindowProgram CaptureDesk::startWindowProgram(const QString &program, const QStringList &windows) const
{
    if (!m_unavailable.isEmpty())
        return nullptr;
    return m_xvfb->startWindowProgram(program, windows);
}

QString CaptureDesk::windowProgram()
{
    return listedPath(QStringLiteral(CAPTURE_TEST_WINDOW_PROGRAM));
}

QString CaptureDesk::nameProgram()
{
    return listedPath(QStringLiteral(CAPTURE_NAME_WINDOW_PROGRAM));
}

QString CaptureDesk::showWindow(const QString &title, const QString &text, const QRect &geometry,
                                int pointSize)
{
    // The name program takes its window as x, y, width, height, title, text and point size, in
    // that order.
    WindowProgram window = startWindowProgram(
        nameProgram(),
        {QString::number(geometry.x()), QString::number(geometry.y()), QString::number(geometry.width()),
         QString::number(geometry.height()), title, text, QString::number(pointSize)});
    if (!window)
        return {};
    m_windows.push_back(std::move(window));
    // Every window of the name program shares this id; tests tell them apart by title.
    return nameProgram();
}

void CaptureDesk::closeWindows()
{
    m_windows.clear();
}

void CaptureDesk::saveWindow(const QString &title, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELTARO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // awaited throws when the capture fails or takes longer than 30 s; an empty result only skips
    // the write.
    const std::optional<QByteArray> png =
        awaited(sl().get<CaptureWindowPngUseCase>()->execute(TargetAppEntity(title, nameProgram())));
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    if (png && file.open(QIODevice::WriteOnly))
        file.write(*png);
}
