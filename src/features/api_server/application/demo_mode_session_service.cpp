/*
 * Flips shared settings together: the data mode and the configured server address, plus the
 * current user and the sample on entry, and the socket and the sign-out on exit.
 */
#include "features/api_server/application/demo_mode_session_service.h"

#include "core/config/app_session_config.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/domain/repositories/i_demo_sample.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/logout_use_case.h"

#include <utility>

namespace {
// Every part that only goes on once a server is configured sees one in demo mode.
const QString demoServerIp = QStringLiteral("demo");
} // namespace

DemoModeSessionService::DemoModeSessionService(std::shared_ptr<AppSessionConfig> session,
                                               std::shared_ptr<ApiServerConfig> serverConfig,
                                               std::shared_ptr<IDemoSample> demoSource,
                                               std::shared_ptr<CurrentUserService> currentUser,
                                               std::shared_ptr<LogoutUseCase> logout,
                                               std::shared_ptr<ApiServerWebSocketService> webSocket)
    : m_session(std::move(session))
    , m_serverConfig(std::move(serverConfig))
    , m_demoSource(std::move(demoSource))
    , m_currentUser(std::move(currentUser))
    , m_logout(std::move(logout))
    , m_webSocket(std::move(webSocket))
{}

QCoro::Task<> DemoModeSessionService::enterDemoMode()
{
    m_currentUser->setCurrentUserId(QString());
    // The sample is rebuilt before the mode changes; if this throws, switchToDemo never runs and
    // mode and address are left untouched, with the user already cleared.
    co_await m_demoSource->resetToSeed();
    switchToDemo();
}

QCoro::Task<> DemoModeSessionService::leaveDemoMode()
{
    switchToLive();
    // Held by the frame: the sign-out waits on the network and must outlive a registry reset.
    const std::shared_ptr<LogoutUseCase> logout = m_logout;
    co_await logout->execute();
}

void DemoModeSessionService::switchToDemo()
{
    m_session->setDataMode(AppDataMode::demo);
    m_serverConfig->setServerIp(demoServerIp);
}

void DemoModeSessionService::switchToLive()
{
    // The address is cleared before the socket closes and before the mode reads live, so nothing
    // in live mode finds the demo address configured.
    m_serverConfig->clearServerIp();
    m_webSocket->disconnect();
    m_session->setDataMode(AppDataMode::live);
}
