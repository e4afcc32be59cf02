#pragma once

#include "core/state/state_provider.h"
#include "features/patient/application/providers/patient_list_notifier.h"

// The session's patient list; its first read starts the first load.
const StateProvider<PatientListNotifier> &patientListNotifierProvider();

class StateScope;

// The shared list's version of `patient` (renamed since, perhaps), or `patient` itself when the
// list is not there or does not hold it. Never starts a load.
PatientEntity livePatient(StateScope &scope, const PatientEntity &patient);
