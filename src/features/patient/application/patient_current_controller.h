#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <optional>

class StateScope;

// The only way code changes the current patient.
class PatientCurrentController
{
public:
    std::optional<PatientEntity> getCurrentPatient(StateScope &scope) const;
    void setCurrentPatient(const PatientEntity &patient, StateScope &scope) const;
    void resetCurrentPatient(StateScope &scope) const;
    // A newer version of the current patient replaces it; another patient leaves it alone.
    void replaceIfCurrent(const PatientEntity &patient, StateScope &scope) const;
};
