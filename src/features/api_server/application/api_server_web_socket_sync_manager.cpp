#include "features/api_server/application/api_server_web_socket_sync_manager.h"

#include "core/config/app_session_config.h"
#include "core/state/state_scope.h"
#include "core/utils/guarded_zone.h"
#include "core/utils/heartbeat_freshness.h"
#include "features/api_server/application/api_server_web_socket_check_heartbeat_service.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/api_server/application/providers/api_server_heartbeat_providers.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/auth/domain/get_current_id_use_case.h"

#include <QCoroTimer>

#include <utility>

namespace {

// Holds what it uses, so that it can finish its round after the manager is gone.
QCoro::Task<> runHeartbeatLoop(std::shared_ptr<ApiServerWebSocketCheckHeartbeatService> heartbeat,
                               std::shared_ptr<StateScope> scope, std::shared_ptr<bool> running)
{
    while (*running) {
        try {
            co_await heartbeat->execute(*scope);
        } catch (...) {
            // One failed round changes nothing; the next one tries again.
        }
        if (!*running)
            co_return;
        co_await QCoro::sleepFor(ApiServerWebSocketSyncManager::heartbeatInterval);
    }
}

} // namespace

ApiServerWebSocketSyncManager::ApiServerWebSocketSyncManager(Collaborators collaborators)
    : m_with(std::move(collaborators))
{
    m_checkTimer.setInterval(checkInterval);
    QObject::connect(&m_checkTimer, &QTimer::timeout, [this] { check(); });
}

ApiServerWebSocketSyncManager::~ApiServerWebSocketSyncManager()
{
    stop();
}

void ApiServerWebSocketSyncManager::start()
{
    if (m_heartbeatRunning && *m_heartbeatRunning)
        return;
    m_staleMonitor = std::make_unique<ApiServerWebSocketStaleMonitor>(m_with.log);
    check();
    m_checkTimer.start();
    m_heartbeatRunning = std::make_shared<bool>(true);
    GuardedZone::spawn(runHeartbeatLoop(m_with.heartbeat, m_with.scope, m_heartbeatRunning));
}

void ApiServerWebSocketSyncManager::stop()
{
    m_checkTimer.stop();
    if (m_heartbeatRunning)
        *m_heartbeatRunning = false;
}

void ApiServerWebSocketSyncManager::check()
{
    followServerAddressAndUser();
    evaluateStaleness();
}

void ApiServerWebSocketSyncManager::followServerAddressAndUser()
{
    ApiServerWebSocketService &service = *m_with.service;
    const std::optional<QString> serverIp = m_with.config->serverIp();
    if (serverIp != m_lastServerIp) {
        m_lastServerIp = serverIp;
        m_lastUserId = serverIp ? currentUserOrNone() : QString();
        if (!serverIp) {
            service.disconnect();
            return;
        }
        // A channel to the old server would keep delivering that server's events.
        if (const auto target = service.channelTarget(); target && target->serverIp != *serverIp)
            service.disconnect();
        GuardedZone::spawn(service.connect());
        return;
    }
    if (!serverIp)
        return;
    if (const QString userId = currentUserOrNone(); userId != m_lastUserId) {
        m_lastUserId = userId;
        // The channel names its user when it opens: another user needs another channel.
        if (const auto target = service.channelTarget(); target && target->userId != userId)
            service.disconnect();
        GuardedZone::spawn(service.connect());
        return;
    }
    const WebSocketConnectionState::Kind kind = service.state().kind();
    if (kind == WebSocketConnectionState::Kind::disconnected || kind == WebSocketConnectionState::Kind::error)
        GuardedZone::spawn(service.connect());
}

void ApiServerWebSocketSyncManager::evaluateStaleness()
{
    if (!m_staleMonitor || m_with.session->dataMode() == AppDataMode::demo)
        return;
    const std::optional<ApiServerHeartbeatStatus> http =
        m_with.scope->read(apiServerHeartbeatProvider())->value();
    const std::optional<ApiServerWebSocketHeartbeatStatus> channel =
        m_with.scope->read(apiServerWebSocketHeartbeatProvider())->value();
    ApiServerWebSocketStaleMonitor::Observation observation;
    observation.httpFresh = http && HeartbeatFreshness::isFresh(http->lastHeartbeatTimestamp);
    observation.webSocketFresh = channel && HeartbeatFreshness::isFresh(channel->lastPongTimestamp);
    observation.serverIp = http ? std::optional<QString>(http->serverIp) : m_with.config->serverIp();
    if (channel)
        observation.lastPong = channel->lastPongTimestamp;
    observation.stateText = m_with.service->state().shortText();
    m_staleMonitor->evaluate(observation);
}

QString ApiServerWebSocketSyncManager::currentUserOrNone() const
{
    try {
        return m_with.currentId->execute();
    } catch (...) {
        return {};
    }
}
