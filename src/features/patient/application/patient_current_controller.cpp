/*
 * Reads and writes the current patient through the holder that currentPatientProvider gives the
 * scope, so every screen in that scope sees the same value. replaceIfCurrent builds on
 * getCurrentPatient and setCurrentPatient, and only writes when a patient is already current.
 */
#include "features/patient/application/patient_current_controller.h"

#include "core/state/state_scope.h"
#include "features/patient/application/providers/current_patient_provider.h"

std::optional<PatientEntity> PatientCurrentController::getCurrentPatient(StateScope &scope) const
{
    return scope.read(currentPatientProvider())->value();
}

void PatientCurrentController::setCurrentPatient(const PatientEntity &patient, StateScope &scope) const
{
    scope.read(currentPatientProvider())->set(patient);
}

void PatientCurrentController::resetCurrentPatient(StateScope &scope) const
{
    scope.read(currentPatientProvider())->set(std::nullopt);
}

void PatientCurrentController::replaceIfCurrent(const PatientEntity &patient, StateScope &scope) const
{
    const std::optional<PatientEntity> current = getCurrentPatient(scope);
    // Matching is by id only: a copy with the same id but other names or another date replaces the
    // current one.
    if (current && current->id() == patient.id())
        setCurrentPatient(patient, scope);
}
