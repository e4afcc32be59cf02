#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QList>

struct PatientModel;

#include "features/api_server/domain/usecases/server_use_case.h"

// The patients of a practice account, alphabetically. A patient whose date cannot be read is
// left out (and logged) rather than failing the whole list.
class GetPatientsUseCase : public ServerUseCase
{
public:
    using ServerUseCase::ServerUseCase;

    QCoro::Task<QList<PatientEntity>> forUserId(QString userId);

private:
    QList<PatientEntity> mapAll(const QList<PatientModel> &models) const;
};
