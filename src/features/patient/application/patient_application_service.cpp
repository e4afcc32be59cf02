/*
 * Runs the patient create, update and delete use cases, then updates the state the UI reads. That
 * state is the patient list notifier read from the given StateScope and, on an update, the current
 * patient controller. Each state change comes after the use case's co_await, so a use case that
 * throws leaves the list as it was. The scope is held by reference across a suspension, so it must
 * outlive the returned task.
 */
#include "features/patient/application/patient_application_service.h"

#include "core/state/state_scope.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/patient/domain/usecases/create_patient_use_case.h"
#include "features/patient/domain/usecases/delete_patient_use_case.h"
#include "features/patient/domain/usecases/update_patient_use_case.h"

PatientApplicationService::PatientApplicationService(std::shared_ptr<CreatePatientUseCase> create,
                                                     std::shared_ptr<DeletePatientUseCase> remove,
                                                     std::shared_ptr<UpdatePatientUseCase> update,
                                                     std::shared_ptr<PatientCurrentController> current)
    : m_create(std::move(create))
    , m_delete(std::move(remove))
    , m_update(std::move(update))
    , m_current(std::move(current))
{}

QCoro::Task<PatientEntity> PatientApplicationService::addPatient(QString firstName, QString lastName,
                                                                 StateScope &scope, QString userId)
{
    const PatientEntity created = co_await m_create->execute(firstName, lastName, userId);
    scope.read(patientListNotifierProvider())->addPatient(created);
    co_return created;
}

QCoro::Task<PatientEntity> PatientApplicationService::updatePatient(QString firstName, QString lastName,
                                                                    PatientEntity patient, StateScope &scope,
                                                                    QString userId)
{
    const PatientEntity updated = co_await m_update->execute(firstName, lastName, patient.id(), userId);
    scope.read(patientListNotifierProvider())->updatePatient(updated);
    // The list and the current patient both get the value returned by the use case, not the
    // arguments passed in.
    m_current->replaceIfCurrent(updated, scope);
    co_return updated;
}

QCoro::Task<> PatientApplicationService::deletePatient(PatientEntity patient, StateScope &scope,
                                                       QString userId)
{
    // Only the id goes to the use case; the removal from the list uses the whole entity the caller
    // passed.
    co_await m_delete->execute(patient.id(), userId);
    scope.read(patientListNotifierProvider())->removePatient(patient);
}
