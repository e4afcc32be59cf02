/*
 * Records the HTTP heartbeat as the answering server address and the current local time.
 */
#include "features/api_server/application/api_server_heartbeat_controller.h"

#include "core/state/state_scope.h"
#include "features/api_server/application/providers/api_server_heartbeat_providers.h"

#include <QDateTime>

void ApiServerHeartbeatController::setHeartbeatStatus(StateScope &scope, const QString &serverIp) const
{
    // Replaces the status held by the heartbeat provider read through `scope`; no earlier value is
    // kept.
    scope.read(apiServerHeartbeatProvider())
        ->set(ApiServerHeartbeatStatus{serverIp, QDateTime::currentDateTime()});
}
