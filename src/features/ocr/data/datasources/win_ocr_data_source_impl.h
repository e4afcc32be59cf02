#pragma once

#include "features/ocr/data/datasources/i_ocr_remote_data_source.h"

#include <memory>

class ILogRepository;
class IMethodChannelInvoker;

// The client of the host's channel "veltaro/ocr". The name is historical: it serves every
// platform, whatever engine the host puts behind the channel.
class WinOcrDataSourceImpl final : public IOcrRemoteDataSource
{
public:
    WinOcrDataSourceImpl(std::shared_ptr<IMethodChannelInvoker> invoker, std::shared_ptr<ILogRepository> log);

    static QString channelName() { return QStringLiteral("veltaro/ocr"); }

    QCoro::Task<std::optional<QString>> getRawOcrText(QString imagePath) override;
    QCoro::Task<QList<OcrResultModel>> getRawOcrTextForImages(QStringList imagePaths) override;

private:
    const std::shared_ptr<IMethodChannelInvoker> m_invoker;
    const std::shared_ptr<ILogRepository> m_log;
};
