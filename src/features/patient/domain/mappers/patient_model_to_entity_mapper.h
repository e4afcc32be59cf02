#pragma once

#include "features/api_server/domain/models/patient_model.h"
#include "features/patient/domain/entities/patient_entity.h"

// The server's patient record as a patient. The date must parse: there is no fallback date, a
// malformed one raises FormatException.
class PatientModelToEntityMapper
{
public:
    static PatientEntity map(const PatientModel &model);
};
