#pragma once

#include "features/gateway/data/datasources/i_gateway_remote_data_source.h"

#include <QUrl>

#include <memory>

class HttpClient;
class IGatewayHostSource;

// The gateway over plain HTTP, through the gateway client (its time-outs and its error log).
class GatewayRemoteDataSourceImpl final : public IGatewayRemoteDataSource
{
public:
    static inline const QByteArray tokenHeader = QByteArrayLiteral("X-Gateway-Token");

    GatewayRemoteDataSourceImpl(std::shared_ptr<HttpClient> http, std::shared_ptr<IGatewayHostSource> host);

    QCoro::Task<GatewayInfoModel> getGatewayInfo() override;
    QCoro::Task<QList<CameraFileModel>> getCameraFiles() override;
    QCoro::Task<QByteArray> downloadCameraFile(QString fullPath) override;
    QCoro::Task<> deleteCameraFile(QString fullPath) override;
    QCoro::Task<bool> releaseCameraFiles(QStringList fullPaths) override;
    QCoro::Task<QList<LogFileModel>> getLogFiles() override;
    QCoro::Task<LogFileModel> getLatestLogFile() override;
    QCoro::Task<> updateGateway(QByteArray script, std::optional<QString> token) override;

private:
    // The route under the base URL of this moment.
    QUrl urlOf(const QString &route) const;
    // The route with the file named in its "fullPath" query parameter.
    QUrl fileUrlOf(const QString &route, const QString &fullPath) const;

    std::shared_ptr<HttpClient> m_http;
    std::shared_ptr<IGatewayHostSource> m_host;
};
