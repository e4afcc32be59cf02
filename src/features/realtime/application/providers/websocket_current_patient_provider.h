#pragma once

#include "core/state/state_provider.h"
#include "core/state/value_state_holder.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <optional>

// The patient most recently reported open on another workstation, if any; reset at logout.
using WebsocketCurrentPatientHolder = ValueStateHolder<std::optional<PatientEntity>>;

const StateProvider<WebsocketCurrentPatientHolder> &websocketCurrentPatientProvider();
