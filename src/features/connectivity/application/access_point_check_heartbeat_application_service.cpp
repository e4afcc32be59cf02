/*
 * Runs one reachability check of the access point and, when it answers and the scope still exists,
 * writes its heartbeat through the controller. A failing check ends the task without writing
 * anything.
 */
#include "features/connectivity/application/access_point_check_heartbeat_application_service.h"

#include "core/state/state_scope.h"
#include "features/connectivity/application/access_point_heartbeat_controller.h"
#include "features/connectivity/domain/usecases/is_reachable_use_case.h"

#include <QPointer>

AccessPointCheckHeartbeatApplicationService::AccessPointCheckHeartbeatApplicationService(
    std::shared_ptr<IsReachableUseCase> isReachable,
    std::shared_ptr<AccessPointHeartbeatController> controller)
    : m_isReachable(std::move(isReachable))
    , m_controller(std::move(controller))
{}

QCoro::Task<> AccessPointCheckHeartbeatApplicationService::execute(StateScope &scope)
{
    // Held by the frame: the ping may outlast a registry reset.
    const std::shared_ptr<IsReachableUseCase> isReachable = m_isReachable;
    const std::shared_ptr<AccessPointHeartbeatController> controller = m_controller;
    // Tracks the scope across the await; if the scope is destroyed meanwhile, nothing is written.
    const QPointer<StateScope> scopeAlive(&scope);
    bool reachable = false;
    try {
        reachable = co_await isReachable->execute();
    } catch (...) {
        // Any exception ends the task quietly, so the last heartbeat stays as it was and goes
        // stale with time.
        co_return;
    }
    // An unreachable answer also writes nothing.
    if (reachable && scopeAlive)
        controller->setHeartbeatStatus(*scopeAlive, isReachable->accessPointIp());
}
