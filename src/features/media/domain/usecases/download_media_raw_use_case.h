#pragma once

#include "features/api_server/domain/usecases/server_use_case.h"
#include "features/media/domain/entities/media_entity.h"
#include <QByteArray>

#include <QCoroTask>
#include <QString>

// The bytes of the file exactly as it was uploaded.
class DownloadMediaRawUseCase : public ServerUseCase
{
public:
    using ServerUseCase::ServerUseCase;

    QCoro::Task<QByteArray> execute(MediaEntity media, QString patientId, QString userId);
};
