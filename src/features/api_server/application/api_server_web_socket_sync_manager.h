#pragma once

#include "core/managers/i_background_manager.h"
#include "core/utils/paced_loop.h"
#include "features/api_server/application/api_server_web_socket_stale_monitor.h"

#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class ApiServerConfig;
class ApiServerWebSocketCheckHeartbeatService;
class ApiServerWebSocketService;
class AppSessionConfig;
class GetCurrentIdUseCase;
class ILogRepository;
class StateScope;

// Keeps the real-time channel open to the current server for the current user, for the whole
// life of the process: a check every 2 s that follows the address and the user and retries a
// lost channel, a ping every 5 s, and the stale-channel warning.
class ApiServerWebSocketSyncManager final : public IBackgroundManager
{
public:
    static constexpr std::chrono::milliseconds checkInterval = std::chrono::seconds(2);
    static constexpr std::chrono::milliseconds heartbeatInterval = std::chrono::seconds(5);

    struct Collaborators
    {
        std::shared_ptr<ApiServerConfig> config;
        std::shared_ptr<AppSessionConfig> session;
        std::shared_ptr<GetCurrentIdUseCase> currentId;
        std::shared_ptr<ApiServerWebSocketService> service;
        std::shared_ptr<ApiServerWebSocketCheckHeartbeatService> heartbeat;
        std::shared_ptr<StateScope> scope;
        std::shared_ptr<ILogRepository> log;
    };

    explicit ApiServerWebSocketSyncManager(Collaborators collaborators);
    ~ApiServerWebSocketSyncManager() override;

    void start() override;
    void stop() override;

    // One round of the 2-second check.
    void check();

private:
    void followServerAddressAndUser();
    void evaluateStaleness();
    QString currentUserOrNone() const;

    Collaborators m_with;
    QTimer m_checkTimer;
    std::unique_ptr<ApiServerWebSocketStaleMonitor> m_staleMonitor;
    std::optional<QString> m_lastServerIp;
    QString m_lastUserId;
    PacedLoop m_heartbeat;
};
