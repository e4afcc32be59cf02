#pragma once

#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"

#include <memory>

// The process registry as a signed-in session has it, for tests of services and screens: the
// loopback deployment, `sim` as the practice server, its sample account as the current user and
// a recording log in place of the files. Returns false when the registry could not be filled.
bool fillPracticeRegistry(const PracticeSimProcess &sim, const std::shared_ptr<RecordingLogRepository> &log);
