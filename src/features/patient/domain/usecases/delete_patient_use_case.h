/*
 * Declares a server use case that takes a patient id and a user id and returns no value.
 */
#pragma once

#include <QCoroTask>
#include <QString>

#include "features/api_server/domain/usecases/server_use_case.h"

class DeletePatientUseCase : public ServerUseCase
{
public:
    using ServerUseCase::ServerUseCase;

    QCoro::Task<> execute(QString patientId, QString userId);
};
