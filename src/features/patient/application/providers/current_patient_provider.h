#pragma once

#include "core/state/state_provider.h"
#include "core/state/value_state_holder.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <optional>

// The patient whose page is open, if any: new camera pictures go to this patient.
using CurrentPatientHolder = ValueStateHolder<std::optional<PatientEntity>>;

const StateProvider<CurrentPatientHolder> &currentPatientProvider();
