/*
 * Checks the real-time channel's liveness once: sends a ping through the WebSocket service and
 * writes the heartbeat when a pong arrives within pongLimit. In demo mode the heartbeat is written
 * at once without a ping, and a channel that is not connected writes nothing, so the last
 * heartbeat ages.
 */
#include "features/api_server/application/api_server_web_socket_check_heartbeat_service.h"

#include "core/config/app_session_config.h"
#include "core/state/state_scope.h"
#include "core/utils/first_outcome.h"
#include "features/api_server/application/api_server_web_socket_heartbeat_controller.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/api_server/domain/api_server_config.h"

#include <QCoroFuture>
#include <QPointer>
#include <QTimer>

#include <utility>

ApiServerWebSocketCheckHeartbeatService::ApiServerWebSocketCheckHeartbeatService(
    std::shared_ptr<ApiServerConfig> config, std::shared_ptr<AppSessionConfig> session,
    std::shared_ptr<ApiServerWebSocketService> service,
    std::shared_ptr<ApiServerWebSocketHeartbeatController> controller)
    : m_config(std::move(config))
    , m_session(std::move(session))
    , m_service(std::move(service))
    , m_controller(std::move(controller))
{}

QCoro::Task<> ApiServerWebSocketCheckHeartbeatService::execute(StateScope &scope)
{
    const std::optional<QString> serverIp = m_config->serverIp();
    if (!serverIp)
        co_return;
    // Demo mode has no socket, so the channel counts as answering right away.
    if (m_session->dataMode() == AppDataMode::demo) {
        m_controller->setHeartbeatStatus(scope, *serverIp);
        co_return;
    }
    if (!m_service->state().isConnected())
        co_return;
    // The scope may be destroyed during the three-second wait; StateScope is a QObject, so the
    // pointer turns null then.
    const QPointer<StateScope> scopeAlive(&scope);
    // A copy held by the frame, so the write after the wait does not go through this object.
    const std::shared_ptr<ApiServerWebSocketHeartbeatController> controller = m_controller;
    if (co_await sendPingAndWaitForPong() && scopeAlive)
        controller->setHeartbeatStatus(*scopeAlive, *serverIp);
}

QCoro::Task<bool> ApiServerWebSocketCheckHeartbeatService::sendPingAndWaitForPong()
{
    // The subscription and the timer belong to `wait`, gone with this check: a pong that comes
    // after the limit writes nothing.
    const FirstOutcome<bool> outcome;
    // A pong settles true; the timer or the destruction of `wait` settles false.
    const auto settle = outcome.settler();
    auto wait = std::make_unique<QObject>();
    QObject::connect(m_service.get(), &ApiServerWebSocketService::pongReceived, wait.get(),
                     [settle] { settle(true); });
    QTimer::singleShot(pongLimit, wait.get(), [settle] { settle(false); });
    // If `wait` goes before the timer fires, the outcome is still settled rather than left open.
    QObject::connect(wait.get(), &QObject::destroyed, [settle] { settle(false); });
    // Sent only after the listeners are connected, so a very fast pong is not missed; when
    // sendPing sends nothing, the timer settles false after pongLimit.
    m_service->sendPing();
    const bool answered = co_await outcome.future();
    // Returning destroys `wait`, which cuts the pong subscription and the timer.
    co_return answered;
}
