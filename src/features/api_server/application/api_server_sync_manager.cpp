/*
 * Drives the HTTP heartbeat check in a paced loop, one execute per round.
 */
#include "features/api_server/application/api_server_sync_manager.h"

#include "core/state/state_scope.h"
#include "features/api_server/application/api_server_check_heartbeat_application_service.h"

// The lambda owns both shared pointers, so the check service and the scope live as long as the
// loop.
ApiServerSyncManager::ApiServerSyncManager(std::shared_ptr<ApiServerCheckHeartbeatApplicationService> check,
                                           std::shared_ptr<StateScope> scope)
    : m_loop(pause, [check = std::move(check), scope = std::move(scope)] { return check->execute(*scope); })
{}
