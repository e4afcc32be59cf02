/*
 * Declares the server use case that sends new names for a patient id and returns the patient the
 * server answers with.
 */
#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>

#include "features/api_server/domain/usecases/server_use_case.h"

class UpdatePatientUseCase : public ServerUseCase
{
public:
    using ServerUseCase::ServerUseCase;

    QCoro::Task<PatientEntity> execute(QString firstName, QString lastName, QString patientId,
                                       QString userId);
};
