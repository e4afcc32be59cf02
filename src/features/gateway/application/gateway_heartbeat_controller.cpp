/*
 * Stores and reads the gateway heartbeat through its provider in the given StateScope. Setting it
 * stamps the description with the current time, so readers can tell when the gateway last
 * answered.
 */
#include "features/gateway/application/gateway_heartbeat_controller.h"

#include "core/state/state_scope.h"
#include "features/gateway/application/providers/gateway_heartbeat_provider.h"

void GatewayHeartbeatController::setHeartbeatStatus(const GatewayInfoEntity &gatewayInfo,
                                                    StateScope &scope) const
{
    scope.read(gatewayHeartbeatProvider())
        ->set(GatewayHeartbeatStatus{gatewayInfo, QDateTime::currentDateTime()});
}

std::optional<GatewayHeartbeatStatus> GatewayHeartbeatController::getHeartbeatStatus(StateScope &scope) const
{
    return scope.read(gatewayHeartbeatProvider())->value();
}
