#pragma once

#include "features/gateway/domain/models/camera_file_model.h"
#include "features/gateway/domain/models/gateway_info_model.h"
#include "features/gateway/domain/models/log_file_model.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The capture gateway's REST interface, one operation per route. Nothing is retried here: every
// failure (connection, time-out, status, decoding) reaches the caller, except the 404 that
// releaseCameraFiles turns into false. Arguments are taken by value: they must outlive the
// caller's wait.
class IGatewayRemoteDataSource
{
public:
    virtual ~IGatewayRemoteDataSource() = default;

    // GET gateway/info
    virtual QCoro::Task<GatewayInfoModel> getGatewayInfo() = 0;
    // GET camera/files, in the gateway's order; one bad element fails the whole list.
    virtual QCoro::Task<QList<CameraFileModel>> getCameraFiles() = 0;
    // GET camera/file/download?fullPath=…: the body's bytes.
    virtual QCoro::Task<QByteArray> downloadCameraFile(QString fullPath) = 0;
    // DELETE camera/file/delete?fullPath=…
    virtual QCoro::Task<> deleteCameraFile(QString fullPath) = 0;
    // POST camera/files/release {"fullPaths": […]}: false when the gateway answers 404 (its
    // version has no such route).
    virtual QCoro::Task<bool> releaseCameraFiles(QStringList fullPaths) = 0;
    // GET logs
    virtual QCoro::Task<QList<LogFileModel>> getLogFiles() = 0;
    // GET logs/latest
    virtual QCoro::Task<LogFileModel> getLatestLogFile() = 0;
    // POST gateway/update with the script as the body and the token in "X-Gateway-Token". Without a
    // token (none or blank) it fails before any request, with a text that names GATEWAY_UPDATE_TOKEN.
    virtual QCoro::Task<> updateGateway(QByteArray script, std::optional<QString> token) = 0;
};
