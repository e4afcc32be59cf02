#pragma once

#include "features/api_server/domain/usecases/server_use_case.h"
#include "features/media/domain/entities/media_entity.h"
#include <QByteArray>

#include <QCoroTask>
#include <QString>

// Replaces a picture by its edited version (always a JPEG), under the same id.
class UploadEditedMediaUseCase : public ServerUseCase
{
public:
    using ServerUseCase::ServerUseCase;

    QCoro::Task<MediaEntity> execute(QByteArray bytes, QString mediaId, QString patientId, QString userId);
};
