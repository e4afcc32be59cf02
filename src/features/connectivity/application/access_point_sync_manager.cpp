/*
 * Connects the heartbeat check to a PacedLoop waiting pause between runs; start and stop control
 * the loop.
 */
#include "features/connectivity/application/access_point_sync_manager.h"

#include "core/state/state_scope.h"
#include "features/connectivity/application/access_point_check_heartbeat_application_service.h"

AccessPointSyncManager::AccessPointSyncManager(
    std::shared_ptr<AccessPointCheckHeartbeatApplicationService> check, std::shared_ptr<StateScope> scope)
    : m_loop(pause, [check = std::move(check), scope = std::move(scope)] { return check->execute(*scope); })
{}
