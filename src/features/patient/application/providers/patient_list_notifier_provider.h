#pragma once

#include "core/state/state_provider.h"
#include "features/patient/application/providers/patient_list_notifier.h"

// The session's patient list; its first read starts the first load.
const StateProvider<PatientListNotifier> &patientListNotifierProvider();
