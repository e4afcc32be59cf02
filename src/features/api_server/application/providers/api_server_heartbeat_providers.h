#pragma once

#include "core/state/state_provider.h"
#include "core/state/value_state_holder.h"
#include "features/api_server/domain/entities/api_server_heartbeat_status.h"
#include "features/api_server/domain/entities/api_server_web_socket_heartbeat_status.h"

#include <optional>

// The last heartbeat of each side of the practice server, for the whole process (never reset,
// never set back to none: a silent peer's status only ages).
using ApiServerHeartbeatHolder = ValueStateHolder<std::optional<ApiServerHeartbeatStatus>>;
using ApiServerWebSocketHeartbeatHolder = ValueStateHolder<std::optional<ApiServerWebSocketHeartbeatStatus>>;

const StateProvider<ApiServerHeartbeatHolder> &apiServerHeartbeatProvider();
const StateProvider<ApiServerWebSocketHeartbeatHolder> &apiServerWebSocketHeartbeatProvider();
