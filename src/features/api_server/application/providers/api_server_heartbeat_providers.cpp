/*
 * Each provider is a function-local static built once on first call; its factory ignores its
 * string argument and creates a holder with no status yet.
 */
#include "features/api_server/application/providers/api_server_heartbeat_providers.h"

#include <memory>

const StateProvider<ApiServerHeartbeatHolder> &apiServerHeartbeatProvider()
{
    static const StateProvider<ApiServerHeartbeatHolder> provider{
        QStringLiteral("apiServerHeartbeat"),
        [](const QString &) { return std::make_shared<ApiServerHeartbeatHolder>(); }, false};
    return provider;
}

const StateProvider<ApiServerWebSocketHeartbeatHolder> &apiServerWebSocketHeartbeatProvider()
{
    static const StateProvider<ApiServerWebSocketHeartbeatHolder> provider{
        QStringLiteral("apiServerWebSocketHeartbeat"),
        [](const QString &) { return std::make_shared<ApiServerWebSocketHeartbeatHolder>(); }, false};
    return provider;
}
