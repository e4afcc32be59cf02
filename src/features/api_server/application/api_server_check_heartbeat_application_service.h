#pragma once

#include <QCoroTask>

#include <memory>

class ApiServerConfig;
class ApiServerHeartbeatController;
class IApiServerRepository;
class StateScope;

// One liveness check of the practice server over HTTP: its status asked, the heartbeat written
// when it answers. Completes normally whatever happens; a silent server only lets it age.
class ApiServerCheckHeartbeatApplicationService
{
public:
    ApiServerCheckHeartbeatApplicationService(std::shared_ptr<ApiServerConfig> config,
                                              std::shared_ptr<IApiServerRepository> repository,
                                              std::shared_ptr<ApiServerHeartbeatController> controller);

    QCoro::Task<> execute(StateScope &scope);

private:
    std::shared_ptr<ApiServerConfig> m_config;
    std::shared_ptr<IApiServerRepository> m_repository;
    std::shared_ptr<ApiServerHeartbeatController> m_controller;
};
