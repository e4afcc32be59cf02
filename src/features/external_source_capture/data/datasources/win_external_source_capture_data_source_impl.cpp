#include "features/external_source_capture/data/datasources/win_external_source_capture_data_source_impl.h"

#include "core/log/i_log_repository.h"
#include "core/services/i_method_channel_invoker.h"
#include "core/services/platform_exception.h"
#include "core/utils/format_exception.h"
#include "core/utils/worker_task.h"
#include "features/external_source_capture/domain/utils/png_bytes.h"

#include <QFile>
#include <QImage>

namespace {

// The channel does not know the method: a plug-in older than this client, or none loaded. Not a
// channel error, which would carry the platform's own code.
FormatException notImplemented(const QString &method)
{
    return ChannelReply::notImplementedFailure(WinExternalSourceCaptureDataSourceImpl::channelName(), method);
}

// Reads the plug-in's BMP, removes it, and gives the picture as PNG. Runs on a worker thread.
QByteArray bmpFileToPng(const QString &path)
{
    QFile file(path);
    const QByteArray bmp = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    // The file is ours alone and was read: a leftover is harmless, a failure to remove it is not
    // the user's problem.
    if (QFile::exists(path))
        QFile::remove(path);
    QImage picture = QImage::fromData(bmp, "BMP");
    if (picture.isNull())
        throw PlatformException(QStringLiteral("decode_bmp_failed"), QStringLiteral("Cannot decode BMP"));
    // The plug-in writes 32-bit pixels whose fourth byte is padding, not transparency: whatever
    // the reader made of it, every pixel is opaque.
    if (picture.hasAlphaChannel())
        picture = picture.convertToFormat(QImage::Format_RGB32);
    return PngBytes::encode(picture);
}

} // namespace

WinExternalSourceCaptureDataSourceImpl::WinExternalSourceCaptureDataSourceImpl(
    std::shared_ptr<IMethodChannelInvoker> invoker, std::shared_ptr<ILogRepository> log)
    : m_invoker(std::move(invoker))
    , m_log(std::move(log))
{}

QCoro::Task<QList<QVariantMap>> WinExternalSourceCaptureDataSourceImpl::listRunningApps()
{
    const QVariant reply = co_await call(QStringLiteral("listRunningApps"));
    QList<QVariantMap> apps;
    for (const QVariant &element : reply.toList())
        apps.append(element.toMap());
    co_return apps;
}

QCoro::Task<QByteArray> WinExternalSourceCaptureDataSourceImpl::captureWindowPng(QString id)
{
    const QVariant reply = co_await call(QStringLiteral("captureWindowBmpToFile"), id);
    const QString path = reply.typeId() == QMetaType::QString ? reply.toString() : QString();
    if (path.isEmpty())
        throw PlatformException(QStringLiteral("capture_bmp_failed"),
                                QStringLiteral("No BMP file path returned"));
    co_return co_await runOnWorker([path] { return bmpFileToPng(path); });
}

QCoro::Task<bool> WinExternalSourceCaptureDataSourceImpl::hasScreenCapturePermission()
{
    // No desktop this client runs on asks the user before one program reads another's window.
    co_return true;
}

QCoro::Task<> WinExternalSourceCaptureDataSourceImpl::openScreenCaptureSettings()
{
    co_return;
}

QCoro::Task<> WinExternalSourceCaptureDataSourceImpl::activateApp(QString id)
{
#ifdef Q_OS_WIN
    // Windows refuses to hand the foreground to another program on request.
    Q_UNUSED(id)
    co_return;
#else
    // Bringing the window forward is a courtesy: its failure is no failure.
    const QString method = QStringLiteral("activateApp");
    const ChannelReply reply = co_await m_invoker->invoke(channelName(), method, id);
    if (reply.isError())
        m_log->logWarning(QStringLiteral("ExternalSourceCapture activateApp PlatformException code=%1 msg=%2")
                              .arg(reply.errorCode(), reply.errorMessage()));
    else if (reply.isNotImplemented())
        m_log->logWarning(notImplemented(method).message());
#endif
}

QCoro::Task<QVariant> WinExternalSourceCaptureDataSourceImpl::call(QString method, QVariant argument)
{
    const ChannelReply reply = co_await m_invoker->invoke(channelName(), method, std::move(argument));
    if (reply.isError())
        throw PlatformException::fromReply(reply);
    if (reply.isNotImplemented())
        throw notImplemented(method);
    co_return reply.value();
}
