/*
 * Declares the media deletion use case, which reuses ServerUseCase's constructors and completes as
 * a coroutine with no value.
 */
#pragma once

#include "features/api_server/domain/usecases/server_use_case.h"
#include "features/media/domain/entities/media_entity.h"

#include <QCoroTask>
#include <QString>

class DeleteMediaUseCase : public ServerUseCase
{
public:
    using ServerUseCase::ServerUseCase;

    QCoro::Task<> execute(MediaEntity media, QString patientId, QString userId);
};
