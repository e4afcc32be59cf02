#include "support/capture_desk.h"

#include "core/di/service_locator.h"
#include "host/method_channel_registry.h"
#include "host/plugin_loader.h"
#include "host/tesseract_ocr_service.h"

#include "support/await_task.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

// Where the plug-in is built (Linux, with X11), the build names it and the name program.
#ifndef CAPTURE_BRIDGE_LIBRARY_PATH
#define CAPTURE_BRIDGE_LIBRARY_PATH ""
#define CAPTURE_NAME_WINDOW_PROGRAM ""
#endif

CaptureDesk::CaptureDesk()
{
    if (QStringLiteral(CAPTURE_BRIDGE_LIBRARY_PATH).isEmpty()) {
        m_unavailable = QStringLiteral("capture_bridge is not built on this platform");
        return;
    }
    m_xvfb = std::make_unique<PrivateXvfb>();
    if (m_xvfb->display().isEmpty()) {
        m_unavailable = QStringLiteral("Xvfb is missing or did not start");
        return;
    }
    // The plug-in reaches the windowing system the client's session names.
    qputenv("DISPLAY", m_xvfb->display().toUtf8());
    const auto registry = sl().get<MethodChannelRegistry>();
    if (!registry->contains(TesseractOcrService::channelName()))
        TesseractOcrService::serve(sl().get<TesseractOcrService>(), *registry);
    if (!registry->contains(QStringLiteral("veltaro/external_source_capture")) &&
        !sl().get<PluginLoader>()->load(QStringLiteral(CAPTURE_BRIDGE_LIBRARY_PATH)))
        m_unavailable = QStringLiteral("capture_bridge did not load");
}

CaptureDesk::~CaptureDesk()
{
    closeWindows();
}

QString CaptureDesk::programId()
{
    return QFileInfo(QStringLiteral(CAPTURE_NAME_WINDOW_PROGRAM)).canonicalFilePath();
}

QString CaptureDesk::showWindow(const QString &title, const QString &text, const QRect &geometry,
                                int pointSize)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_xvfb->clientEnvironment());
    process->start(programId(), {QString::number(geometry.x()), QString::number(geometry.y()),
                                 QString::number(geometry.width()), QString::number(geometry.height()), title,
                                 text, QString::number(pointSize)});
    while (!process->canReadLine() && process->waitForReadyRead(10000)) {
    }
    if (process->readLine().trimmed() != "ready") {
        process->kill();
        process->waitForFinished(5000);
        return {};
    }
    m_windows.push_back(std::move(process));
    return programId();
}

void CaptureDesk::closeWindows()
{
    for (const std::unique_ptr<QProcess> &window : m_windows) {
        window->kill();
        window->waitForFinished(5000);
    }
    m_windows.clear();
}

bool CaptureDesk::saveWindow(const QString &path)
{
    const auto outcome = awaitTask(sl().get<MethodChannelRegistry>()->invoke(
        QStringLiteral("veltaro/external_source_capture"), QStringLiteral("captureWindowBmpToFile"),
        veltaro::plugin_api::EncodableValue(programId().toStdString())));
    if (!outcome.succeeded() || !outcome.value->isSuccess())
        return false;
    const auto *bmp = std::get_if<std::string>(&outcome.value->value().variant());
    if (!bmp)
        return false;
    const QString file = QString::fromStdString(*bmp);
    const bool saved = QImage(file, "BMP").save(path);
    QFile::remove(file);
    return saved;
}
