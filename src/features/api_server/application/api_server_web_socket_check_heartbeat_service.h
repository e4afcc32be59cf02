#pragma once

#include <QCoroTask>

#include <chrono>
#include <memory>

class ApiServerConfig;
class ApiServerWebSocketHeartbeatController;
class ApiServerWebSocketService;
class AppSessionConfig;
class StateScope;

// One liveness check of the real-time channel: a ping, and the heartbeat written when its pong
// comes back in time. Completes normally whatever happens.
class ApiServerWebSocketCheckHeartbeatService
{
public:
    static constexpr std::chrono::milliseconds pongLimit = std::chrono::seconds(3);

    ApiServerWebSocketCheckHeartbeatService(
        std::shared_ptr<ApiServerConfig> config, std::shared_ptr<AppSessionConfig> session,
        std::shared_ptr<ApiServerWebSocketService> service,
        std::shared_ptr<ApiServerWebSocketHeartbeatController> controller);

    QCoro::Task<> execute(StateScope &scope);

private:
    QCoro::Task<bool> sendPingAndWaitForPong();

    std::shared_ptr<ApiServerConfig> m_config;
    std::shared_ptr<AppSessionConfig> m_session;
    std::shared_ptr<ApiServerWebSocketService> m_service;
    std::shared_ptr<ApiServerWebSocketHeartbeatController> m_controller;
};
