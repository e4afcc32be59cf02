#pragma once

#include <QCoroTask>
#include <QString>

#include "features/api_server/domain/usecases/server_use_case.h"

// Tells the server that this workstation shows no patient any more. Best effort, like opening.
class NotifyPatientClosedUseCase : public ServerUseCase
{
public:
    using ServerUseCase::ServerUseCase;

    QCoro::Task<> execute(QString userId);
};
