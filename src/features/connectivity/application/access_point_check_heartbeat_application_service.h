#pragma once

#include <QCoroTask>

#include <memory>

class AccessPointHeartbeatController;
class IsReachableUseCase;
class StateScope;

// One liveness check of the access point: the heartbeat is written when it answers. Completes
// normally whatever happens.
class AccessPointCheckHeartbeatApplicationService
{
public:
    AccessPointCheckHeartbeatApplicationService(std::shared_ptr<IsReachableUseCase> isReachable,
                                                std::shared_ptr<AccessPointHeartbeatController> controller);

    QCoro::Task<> execute(StateScope &scope);

private:
    std::shared_ptr<IsReachableUseCase> m_isReachable;
    std::shared_ptr<AccessPointHeartbeatController> m_controller;
};
