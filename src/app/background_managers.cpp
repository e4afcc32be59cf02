/*
 * Builds the stack of background managers that AppStartup hands to MainApp along with the login
 * page. One free function looks up each manager's collaborators in the service locator and
 * installs the manager under a fixed BackgroundManagerSlot. Every manager receives the same
 * StateScope lazy singleton. The lookups build any lazy singleton not yet made, so the function is
 * called only after InjectionContainer::init has filled the registry, as AppStartup::showMainApp
 * does.
 */
#include "app/background_managers.h"

#include "core/config/app_session_config.h"
#include "core/di/service_locator.h"
#include "core/log/i_log_repository.h"
#include "core/state/state_scope.h"
#include "features/api_server/application/api_server_check_heartbeat_application_service.h"
#include "features/api_server/application/api_server_sync_manager.h"
#include "features/api_server/application/api_server_web_socket_check_heartbeat_service.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/api_server/application/api_server_web_socket_sync_manager.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/connectivity/application/access_point_check_heartbeat_application_service.h"
#include "features/connectivity/application/access_point_sync_manager.h"
#include "features/live_import/application/gateway_media_sync_application_service.h"
#include "features/live_import/application/gateway_media_sync_manager.h"
#include "features/realtime/application/api_server_web_socket_event_handler.h"
#include "features/realtime/application/api_server_web_socket_event_manager.h"

BackgroundManagerStack buildBackgroundManagerStack(ServiceLocator &locator)
{
    // Each feature installs its manager in its slot as it arrives; the slots fix the order.
    BackgroundManagerStack stack;
    // The HTTP heartbeat service is a lazy singleton, so this manager and anything else that looks
    // it up share one instance.
    stack.install(BackgroundManagerSlot::apiServerSync,
                  std::make_unique<ApiServerSyncManager>(
                      locator.get<ApiServerCheckHeartbeatApplicationService>(), locator.get<StateScope>()));
    // The ApiServerWebSocketService resolved here is the same instance handed to the event manager
    // below, so syncing and event handling work on one real-time channel.
    stack.install(
        BackgroundManagerSlot::apiServerWebSocketSync,
        std::make_unique<ApiServerWebSocketSyncManager>(ApiServerWebSocketSyncManager::Collaborators{
            .config = locator.get<ApiServerConfig>(),
            .session = locator.get<AppSessionConfig>(),
            .currentId = locator.get<GetCurrentIdUseCase>(),
            .service = locator.get<ApiServerWebSocketService>(),
            .heartbeat = locator.get<ApiServerWebSocketCheckHeartbeatService>(),
            .scope = locator.get<StateScope>(),
            .log = locator.get<ILogRepository>(),
        }));
    // Takes the shared web-socket service together with the event handler that
    // InjectionContainer::initFeatureRealtime builds.
    stack.install(BackgroundManagerSlot::apiServerWebSocketEvent,
                  std::make_unique<ApiServerWebSocketEventManager>(
                      locator.get<ApiServerWebSocketService>(), locator.get<ApiServerWebSocketEventHandler>(),
                      locator.get<StateScope>()));
    // Its passes also keep the gateway's heartbeat.
    stack.install(BackgroundManagerSlot::gatewayMediaSync,
                  std::make_unique<GatewayMediaSyncManager>(locator.get<GatewayMediaSyncApplicationService>(),
                                                            locator.get<StateScope>()));
    // The access point check service pings the deployment's accessPointIp through
    // IsReachableUseCase.
    stack.install(BackgroundManagerSlot::accessPointSync,
                  std::make_unique<AccessPointSyncManager>(
                      locator.get<AccessPointCheckHeartbeatApplicationService>(), locator.get<StateScope>()));
    // The stack holds unique_ptrs, so it is moved out to the caller, not copied.
    return stack;
}
