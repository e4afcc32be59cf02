/*
 * Gives the process-wide provider of the access point's last heartbeat. The function-local static
 * is built once, on the first call, and each holder it creates starts default-constructed.
 */
#include "features/connectivity/application/providers/access_point_heartbeat_provider.h"

#include <memory>

const StateProvider<AccessPointHeartbeatHolder> &accessPointHeartbeatProvider()
{
    static const StateProvider<AccessPointHeartbeatHolder> provider{
        QStringLiteral("accessPointHeartbeat"),
        [](const QString &) { return std::make_shared<AccessPointHeartbeatHolder>(); }, false};
    return provider;
}
