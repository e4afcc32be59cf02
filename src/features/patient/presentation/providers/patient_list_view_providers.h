#pragma once

#include "core/state/state_provider.h"
#include "core/state/value_state_holder.h"
#include "features/patient/presentation/models/patient_list_sort_option.h"

#include <QString>

// The text typed in the patient search field, exactly as typed.
using PatientListFilterHolder = ValueStateHolder<QString>;
// The order of the patient grid.
using PatientListSortHolder = ValueStateHolder<PatientListSortOption>;

const StateProvider<PatientListFilterHolder> &patientListFilterStateProvider();
const StateProvider<PatientListSortHolder> &patientListSortStateProvider();
