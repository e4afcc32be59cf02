/*
 * The provider of the gateway heartbeat holder; its factory ignores its text argument and starts
 * each holder with no status.
 */
#include "features/gateway/application/providers/gateway_heartbeat_provider.h"

#include <memory>

const StateProvider<GatewayHeartbeatHolder> &gatewayHeartbeatProvider()
{
    static const StateProvider<GatewayHeartbeatHolder> provider{
        QStringLiteral("gatewayHeartbeat"),
        [](const QString &) { return std::make_shared<GatewayHeartbeatHolder>(); }, false};
    return provider;
}
