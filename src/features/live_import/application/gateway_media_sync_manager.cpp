#include "features/live_import/application/gateway_media_sync_manager.h"

#include "core/state/state_scope.h"
#include "features/live_import/application/gateway_media_sync_application_service.h"

namespace {

// Holds the service and the scope for as long as the pass runs, which may outlive the loop.
QCoro::Task<> runPass(std::shared_ptr<GatewayMediaSyncApplicationService> service,
                      std::shared_ptr<StateScope> scope)
{
    co_await service->execute(*scope);
}

} // namespace

GatewayMediaSyncManager::GatewayMediaSyncManager(std::shared_ptr<GatewayMediaSyncApplicationService> service,
                                                 std::shared_ptr<StateScope> scope)
    : m_loop(pause,
             [service = std::move(service), scope = std::move(scope)] { return runPass(service, scope); })
{}
