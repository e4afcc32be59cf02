#pragma once

#include "features/api_server/domain/usecases/server_use_case.h"
#include "features/media/domain/entities/media_entity.h"
#include <QByteArray>

#include <QCoroTask>
#include <QString>

// Sends a new picture; only the last path component of the file name travels.
class UploadMediaUseCase : public ServerUseCase
{
public:
    using ServerUseCase::ServerUseCase;

    QCoro::Task<MediaEntity> execute(QByteArray bytes, QString fileName, QString patientId, QString userId);
};
