#pragma once

#include "features/gateway/domain/entities/camera_file_entity.h"
#include "features/gateway/domain/entities/gateway_info_entity.h"
#include "features/gateway/domain/entities/log_file_entity.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

// The capture gateway as the rest of the client sees it: its description, the photographs in its
// memory and its logs. Every failure (connection, time-out, status, decoding) reaches the caller.
// Arguments are taken by value: they must outlive the caller's wait.
class IGatewayRepository
{
public:
    virtual ~IGatewayRepository() = default;

    virtual QCoro::Task<GatewayInfoEntity> getGatewayInfo() = 0;
    // In the gateway's order.
    virtual QCoro::Task<QList<CameraFileEntity>> getCameraFiles() = 0;
    virtual QCoro::Task<QByteArray> downloadCameraFile(QString fullPath) = 0;
    virtual QCoro::Task<> deleteCameraFile(QString fullPath) = 0;
    // Drops the files from the gateway's memory without downloading them. False when the gateway's
    // version has no such route.
    virtual QCoro::Task<bool> releaseCameraFiles(QStringList fullPaths) = 0;
    virtual QCoro::Task<QList<LogFileEntity>> getLogFiles() = 0;
    virtual QCoro::Task<LogFileEntity> getLatestLogFile() = 0;
};
