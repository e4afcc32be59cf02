/*
 * Keeps the heartbeat fresh: a PacedLoop with the one-second pause keeps running readGatewayInfo,
 * which asks the gateway for its description and writes it through the controller. The lambda
 * copies the three shared pointers, so each round holds them for as long as it runs.
 */
#include "features/gateway/application/gateway_heartbeat_sync_manager.h"

#include "core/state/state_scope.h"
#include "features/gateway/application/gateway_heartbeat_controller.h"
#include "features/gateway/domain/usecases/get_gateway_info_use_case.h"

namespace {

QCoro::Task<> readGatewayInfo(std::shared_ptr<GetGatewayInfoUseCase> getInfo,
                              std::shared_ptr<GatewayHeartbeatController> controller,
                              std::shared_ptr<StateScope> scope)
{
    // Every failure is swallowed here and nothing is written, so the stored heartbeat keeps its
    // last timestamp.
    try {
        const GatewayInfoEntity info = co_await getInfo->execute();
        controller->setHeartbeatStatus(info, *scope);
    } catch (...) {
        // away: the heartbeat ages
    }
}

} // namespace

GatewayHeartbeatSyncManager::GatewayHeartbeatSyncManager(
    std::shared_ptr<GetGatewayInfoUseCase> getInfo, std::shared_ptr<GatewayHeartbeatController> controller,
    std::shared_ptr<StateScope> scope)
    : m_loop(pause, [getInfo = std::move(getInfo), controller = std::move(controller),
                     scope = std::move(scope)] { return readGatewayInfo(getInfo, controller, scope); })
{}
