/*
 * Stores the access point's address and the current local time in the state that
 * accessPointHeartbeatProvider holds in the given scope, overwriting the previous value.
 */
#include "features/connectivity/application/access_point_heartbeat_controller.h"

#include "core/state/state_scope.h"
#include "features/connectivity/application/providers/access_point_heartbeat_provider.h"

#include <QDateTime>

void AccessPointHeartbeatController::setHeartbeatStatus(StateScope &scope, const QString &accessPointIp) const
{
    scope.read(accessPointHeartbeatProvider())
        ->set(AccessPointHeartbeatStatus{accessPointIp, QDateTime::currentDateTime()});
}
