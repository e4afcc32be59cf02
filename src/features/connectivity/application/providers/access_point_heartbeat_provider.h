#pragma once

#include "core/state/state_provider.h"
#include "core/state/value_state_holder.h"
#include "features/connectivity/domain/entities/access_point_heartbeat_status.h"

#include <optional>

// The access point's last answer, for the whole process; a silent access point's status only ages.
using AccessPointHeartbeatHolder = ValueStateHolder<std::optional<AccessPointHeartbeatStatus>>;

const StateProvider<AccessPointHeartbeatHolder> &accessPointHeartbeatProvider();
