#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>

#include <memory>

class CreatePatientUseCase;
class DeletePatientUseCase;
class PatientCurrentController;
class StateScope;
class UpdatePatientUseCase;

// Patient changes made on this workstation: the server first, then the shared state, so that
// a failed call leaves every screen as it was.
class PatientApplicationService
{
public:
    PatientApplicationService(std::shared_ptr<CreatePatientUseCase> create,
                              std::shared_ptr<DeletePatientUseCase> remove,
                              std::shared_ptr<UpdatePatientUseCase> update,
                              std::shared_ptr<PatientCurrentController> current);

    QCoro::Task<PatientEntity> addPatient(QString firstName, QString lastName, StateScope &scope,
                                          QString userId);
    QCoro::Task<PatientEntity> updatePatient(QString firstName, QString lastName, PatientEntity patient,
                                             StateScope &scope, QString userId);
    // Leaves the current patient alone: the caller leaves that patient's page, which clears it.
    QCoro::Task<> deletePatient(PatientEntity patient, StateScope &scope, QString userId);

private:
    std::shared_ptr<CreatePatientUseCase> m_create;
    std::shared_ptr<DeletePatientUseCase> m_delete;
    std::shared_ptr<UpdatePatientUseCase> m_update;
    std::shared_ptr<PatientCurrentController> m_current;
};
