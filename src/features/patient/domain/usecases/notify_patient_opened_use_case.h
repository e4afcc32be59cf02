#pragma once

#include <QCoroTask>
#include <QString>

#include "features/api_server/domain/usecases/server_use_case.h"

// Tells the server which patient this workstation shows. Best effort: a failure is logged and
// the caller goes on.
class NotifyPatientOpenedUseCase : public ServerUseCase
{
public:
    using ServerUseCase::ServerUseCase;

    QCoro::Task<> execute(QString patientId, QString userId);
};
