/*
 * Each round of check first matches the socket to the configured address and current user, then
 * feeds the stale monitor from the two heartbeat statuses in the state scope. The last seen
 * address and user are kept between rounds, so only a change of either leads to a disconnect;
 * otherwise a disconnected or failed channel is asked to connect again. start runs one round at
 * once, then the 2-second timer and the ping loop.
 */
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

#include <utility>

// m_with is declared before m_heartbeat, so the ping lambda copies already moved-in pointers and
// holds its own references to the heartbeat service and scope.
ApiServerWebSocketSyncManager::ApiServerWebSocketSyncManager(Collaborators collaborators)
    : m_with(std::move(collaborators))
    , m_heartbeat(heartbeatInterval,
                  [heartbeat = m_with.heartbeat, scope = m_with.scope] { return heartbeat->execute(*scope); })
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
    // A running loop means start already ran; a second call keeps the current monitor and timers.
    if (m_heartbeat.isRunning())
        return;
    // A new monitor on each start forgets any earlier stale period and warning time.
    m_staleMonitor = std::make_unique<ApiServerWebSocketStaleMonitor>(m_with.log);
    check();
    m_checkTimer.start();
    m_heartbeat.start();
}

void ApiServerWebSocketSyncManager::stop()
{
    m_checkTimer.stop();
    m_heartbeat.stop();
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
        // Connecting while a channel to this server is open or opening changes nothing; the task
        // goes to GuardedZone::spawn and is not awaited by this synchronous round.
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
    // Example: once the channel ends in the error or disconnected state, the next round, at most 2
    // s later, asks for it again.
    if (kind == WebSocketConnectionState::Kind::disconnected || kind == WebSocketConnectionState::Kind::error)
        GuardedZone::spawn(service.connect());
}

void ApiServerWebSocketSyncManager::evaluateStaleness()
{
    // Skipped until start has made a monitor, and in demo mode.
    if (!m_staleMonitor || m_with.session->dataMode() == AppDataMode::demo)
        return;
    const std::optional<ApiServerHeartbeatStatus> http =
        m_with.scope->read(apiServerHeartbeatProvider())->value();
    const std::optional<ApiServerWebSocketHeartbeatStatus> channel =
        m_with.scope->read(apiServerWebSocketHeartbeatProvider())->value();
    ApiServerWebSocketStaleMonitor::Observation observation;
    observation.httpFresh = http && HeartbeatFreshness::isFresh(http->lastHeartbeatTimestamp);
    observation.webSocketFresh = channel && HeartbeatFreshness::isFresh(channel->lastPongTimestamp);
    // The address comes from the last HTTP heartbeat when there is one, else from the
    // configuration, which may hold none.
    observation.serverIp = http ? std::optional<QString>(http->serverIp) : m_with.config->serverIp();
    if (channel)
        observation.lastPong = channel->lastPongTimestamp;
    observation.stateText = m_with.service->state().shortText();
    m_staleMonitor->evaluate(observation);
}

QString ApiServerWebSocketSyncManager::currentUserOrNone() const
{
    // Any exception yields the empty id, so a failing lookup is compared as no user and, after a
    // known user, counts as a user change.
    try {
        return m_with.currentId->execute();
    } catch (...) {
        return {};
    }
}
