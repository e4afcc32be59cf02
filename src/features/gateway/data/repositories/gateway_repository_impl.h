/*
 * Declares the repository that adapts IGatewayRemoteDataSource to IGatewayRepository. It shares
 * ownership of the source, so the source stays alive as long as this repository does. Each method
 * makes exactly one call on that source.
 */
#pragma once

#include "features/gateway/data/datasources/i_gateway_remote_data_source.h"
#include "features/gateway/domain/repositories/i_gateway_repository.h"

#include <memory>

// Turns the gateway's wire records into the client's records; every failure passes unchanged.
class GatewayRepositoryImpl final : public IGatewayRepository
{
public:
    explicit GatewayRepositoryImpl(std::shared_ptr<IGatewayRemoteDataSource> source);

    QCoro::Task<GatewayInfoEntity> getGatewayInfo() override;
    QCoro::Task<QList<CameraFileEntity>> getCameraFiles() override;
    QCoro::Task<QByteArray> downloadCameraFile(QString fullPath) override;
    QCoro::Task<> deleteCameraFile(QString fullPath) override;
    QCoro::Task<bool> releaseCameraFiles(QStringList fullPaths) override;
    QCoro::Task<QList<LogFileEntity>> getLogFiles() override;
    QCoro::Task<LogFileEntity> getLatestLogFile() override;

private:
    std::shared_ptr<IGatewayRemoteDataSource> m_source;
};
