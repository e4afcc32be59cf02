#pragma once

#include "core/state/state_provider.h"
#include "core/state/value_state_holder.h"
#include "features/gateway/domain/entities/gateway_heartbeat_status.h"

#include <optional>

// The gateway's last answer, for the whole process; a silent gateway's status only ages.
using GatewayHeartbeatHolder = ValueStateHolder<std::optional<GatewayHeartbeatStatus>>;

const StateProvider<GatewayHeartbeatHolder> &gatewayHeartbeatProvider();
