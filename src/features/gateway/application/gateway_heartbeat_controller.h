#pragma once

#include "features/gateway/domain/entities/gateway_heartbeat_status.h"

#include <optional>

class StateScope;

// Writes and reads the gateway's heartbeat: what it said of itself, now.
class GatewayHeartbeatController
{
public:
    void setHeartbeatStatus(const GatewayInfoEntity &gatewayInfo, StateScope &scope) const;
    std::optional<GatewayHeartbeatStatus> getHeartbeatStatus(StateScope &scope) const;
};
