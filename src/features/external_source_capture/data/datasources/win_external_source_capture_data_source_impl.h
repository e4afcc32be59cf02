#pragma once

#include "features/external_source_capture/data/datasources/i_external_source_capture_data_source.h"

#include <memory>

class ILogRepository;
class IMethodChannelInvoker;

// The client of the capture plug-in's channel. The name is historical: it serves every platform
// whose plug-in answers the channel. The window travels as a BMP file in the temporary folder
// and leaves here as PNG.
class WinExternalSourceCaptureDataSourceImpl final : public IExternalSourceCaptureDataSource
{
public:
    WinExternalSourceCaptureDataSourceImpl(std::shared_ptr<IMethodChannelInvoker> invoker,
                                           std::shared_ptr<ILogRepository> log);

    static QString channelName() { return QStringLiteral("veltaro/external_source_capture"); }

    QCoro::Task<QList<QVariantMap>> listRunningApps() override;
    QCoro::Task<QByteArray> captureWindowPng(QString id) override;
    QCoro::Task<bool> hasScreenCapturePermission() override;
    QCoro::Task<> openScreenCaptureSettings() override;
    QCoro::Task<> activateApp(QString id) override;

private:
    // The reply's value; an error reply is thrown as PlatformException, an unknown method as
    // FormatException.
    QCoro::Task<QVariant> call(QString method, QVariant argument = {});

    const std::shared_ptr<IMethodChannelInvoker> m_invoker;
    const std::shared_ptr<ILogRepository> m_log;
};
