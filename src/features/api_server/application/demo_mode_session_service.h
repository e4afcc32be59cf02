#pragma once

#include <QCoroTask>

#include <memory>

class ApiServerConfig;
class ApiServerWebSocketService;
class AppSessionConfig;
class CurrentUserService;
class IDemoSample;
class LogoutUseCase;

// Switches the whole client between the practice server and the demo sample. Entering rebuilds
// the sample before anything reads it; leaving keeps the sample (the next entry rebuilds it) and
// signs out.
class DemoModeSessionService
{
public:
    DemoModeSessionService(std::shared_ptr<AppSessionConfig> session,
                           std::shared_ptr<ApiServerConfig> serverConfig,
                           std::shared_ptr<IDemoSample> demoSource,
                           std::shared_ptr<CurrentUserService> currentUser,
                           std::shared_ptr<LogoutUseCase> logout,
                           std::shared_ptr<ApiServerWebSocketService> webSocket);

    // Fails, still live and without a server address, when the sample cannot be built.
    QCoro::Task<> enterDemoMode();
    QCoro::Task<> leaveDemoMode();

private:
    void switchToDemo();
    void switchToLive();

    std::shared_ptr<AppSessionConfig> m_session;
    std::shared_ptr<ApiServerConfig> m_serverConfig;
    std::shared_ptr<IDemoSample> m_demoSource;
    std::shared_ptr<CurrentUserService> m_currentUser;
    std::shared_ptr<LogoutUseCase> m_logout;
    std::shared_ptr<ApiServerWebSocketService> m_webSocket;
};
