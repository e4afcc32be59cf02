/*
 * Keeps at most one WebSocket to the practice server: opens it, watches it, and turns incoming
 * text into pong signals or deduplicated events, emitting stateChanged on each change of
 * connection state. Every connect and every dropSocket raises m_generation; callbacks and awaits
 * capture the value they started with and do nothing once it differs, so a replaced socket cannot
 * change the state. In demo mode no socket exists and the state is simply connected.
 */
#include "features/api_server/application/api_server_web_socket_service.h"

#include "core/config/app_session_config.h"
#include "core/log/i_log_repository.h"
#include "core/utils/app_exception.h"
#include "core/utils/first_outcome.h"
#include "core/utils/json_utils.h"
#include "core/utils/time_limit.h"
#include "core/utils/uri_component.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/domain/entities/web_socket_messages.h"
#include "features/auth/domain/get_current_id_use_case.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QTimer>
#include <QWebSocket>

#include <utility>

ApiServerWebSocketService::ApiServerWebSocketService(std::shared_ptr<ApiServerConfig> config,
                                                     std::shared_ptr<AppSessionConfig> session,
                                                     std::shared_ptr<GetCurrentIdUseCase> currentId,
                                                     std::shared_ptr<ILogRepository> log, Clock clock)
    : m_config(std::move(config))
    , m_session(std::move(session))
    , m_currentId(std::move(currentId))
    , m_log(std::move(log))
    , m_clock(std::move(clock))
{}

// Drops the socket so none of its signals reach this object while it is being destroyed.
ApiServerWebSocketService::~ApiServerWebSocketService()
{
    dropSocket();
}

QCoro::Task<> ApiServerWebSocketService::connect()
{
    if (isDemo()) {
        dropSocket();
        setState(WebSocketConnectionState::connected(m_clock()));
        co_return;
    }
    // m_socket is set from the start of an attempt, so it covers both an opening and an open
    // channel.
    if (m_socket)
        co_return; // open, or opening: one attempt at a time
    const std::optional<QString> serverIp = m_config->serverIp();
    if (!serverIp) {
        setState(WebSocketConnectionState::disconnected());
        co_return;
    }
    setState(WebSocketConnectionState::connecting());
    // The service may be destroyed while the open is awaited.
    const QPointer<ApiServerWebSocketService> self(this);
    // For example, if disconnect() runs during the open, dropSocket raises m_generation past this
    // value and the attempt ends at the check below without touching the state.
    const quint64 generation = ++m_generation;
    try {
        const QString userId = m_currentId->execute();
        const QUrl url(QStringLiteral("ws://%1:%2/api/ws?userId=%3")
                           .arg(*serverIp)
                           .arg(ApiServerConfig::port)
                           .arg(encodeUriComponent(userId)));
        // Parented to this service, so the socket goes no later than the service does.
        auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        m_socket = socket;
        // channelTarget reports this pair only while a socket exists.
        m_target = {*serverIp, userId};
        // Messages are heard from the start so that none sent right after the handshake is lost.
        QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                         [this, generation](const QString &text) {
                             if (generation == m_generation)
                                 onTextMessage(text);
                         });
        const OpenOutcome outcome = co_await open(socket, url);
        // Superseded means the socket was deleted under the open, by dropSocket.
        if (!self || generation != m_generation || outcome == OpenOutcome::superseded)
            co_return; // disconnected or replaced meanwhile: whoever did it set the state
        if (outcome == OpenOutcome::timedOut)
            throw TimeLimitExceeded(QStringLiteral("WebSocket connection timeout"));
        // The socket may report opened yet no longer be connected by the time this runs.
        if (outcome == OpenOutcome::failed || socket->state() != QAbstractSocket::ConnectedState)
            throw AppException(socket->errorString());
        // The lasting handlers are attached only after the open, so errors during the handshake
        // are handled here alone.
        listen(socket, generation);
        setState(WebSocketConnectionState::connected(m_clock()));
    } catch (const std::exception &failure) {
        if (!self || generation != m_generation)
            co_return;
        // Clearing m_socket lets the next connect try again instead of returning at the check
        // above.
        dropSocket();
        setState(WebSocketConnectionState::error(errorText(failure)));
    }
}

QCoro::Task<ApiServerWebSocketService::OpenOutcome> ApiServerWebSocketService::open(QWebSocket *socket,
                                                                                    const QUrl &url)
{
    // The wait must survive the socket being deleted under it (disconnect during the attempt), so
    // it is settled by signals of a helper that dies with the socket.
    const FirstOutcome<OpenOutcome> outcome;
    const auto settle = outcome.settler();
    // A child of the socket, so deleting the socket destroys it and settles superseded; QPointer
    // because it may be gone once the await returns.
    const QPointer<QObject> watch = new QObject(socket);
    QObject::connect(socket, &QWebSocket::connected, watch, [settle] { settle(OpenOutcome::opened); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), watch,
                     [settle] { settle(OpenOutcome::failed); });
    QObject::connect(socket, &QWebSocket::disconnected, watch, [settle] { settle(OpenOutcome::failed); });
    QObject::connect(watch, &QObject::destroyed, [settle] { settle(OpenOutcome::superseded); });
    // The timer belongs to `watch`, so it cannot fire after the socket is gone.
    QTimer::singleShot(openLimit, watch, [settle] { settle(OpenOutcome::timedOut); });
    socket->open(url);
    const OpenOutcome result = co_await outcome.future();
    // Deleting the helper cuts its connections and timer once the result is known.
    if (watch)
        watch->deleteLater();
    co_return result;
}

void ApiServerWebSocketService::listen(QWebSocket *socket, quint64 generation)
{
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, generation, socket] {
                         if (generation == m_generation)
                             setState(WebSocketConnectionState::error(socket->errorString()));
                     });
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, generation] {
        if (generation != m_generation)
            return;
        // Read before the state is replaced, so the disconnected state says when the lost
        // connection was made.
        const std::optional<QDateTime> lastConnectedAt = m_state.connectedAt();
        dropSocket();
        setState(WebSocketConnectionState::disconnected(lastConnectedAt));
    });
}

void ApiServerWebSocketService::onTextMessage(const QString &text)
{
    try {
        // Invalid JSON, or a value that is not an object, throws and is only logged; the message
        // is dropped.
        const QJsonObject message = requireJsonMap(parseJson(text.toUtf8()));
        // A pong is not an event, so it is recognised before event parsing.
        if (WebSocketMessages::isPong(message)) {
            Q_EMIT pongReceived();
            return;
        }
        const WebSocketEventEntity event = WebSocketEventEntity::fromJson(message);
        // An event id already seen recently, judged by the clock, is dropped.
        if (!m_seen.isDuplicate(event.eventId, m_clock()))
            Q_EMIT eventReceived(event);
    } catch (const std::exception &failure) {
        m_log->logException(QStringLiteral("ApiServerWebSocketService: Error parsing message"), failure);
    }
}

void ApiServerWebSocketService::disconnect()
{
    dropSocket();
    // Unlike a lost connection, a requested disconnect carries no last connection time.
    setState(WebSocketConnectionState::disconnected());
}

void ApiServerWebSocketService::sendPing()
{
    // Nothing is sent in demo mode or without an open socket; a heartbeat check then simply times
    // out.
    if (isDemo() || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    const QByteArray ping = QJsonDocument(WebSocketMessages::ping()).toJson(QJsonDocument::Compact);
    // sendTextMessage returns the number of bytes sent, so zero or less means the ping did not go
    // out.
    if (m_socket->sendTextMessage(QString::fromUtf8(ping)) <= 0)
        m_log->logError(QStringLiteral("ApiServerWebSocketService: Error sending ping"),
                        AppException(m_socket->errorString()));
}

std::optional<ApiServerWebSocketService::ChannelTarget> ApiServerWebSocketService::channelTarget() const
{
    if (!m_socket)
        return std::nullopt;
    return m_target;
}

void ApiServerWebSocketService::dropSocket()
{
    // A new generation makes every callback of the old socket (and a pending open) stale.
    ++m_generation;
    QWebSocket *const socket = m_socket;
    m_socket = nullptr;
    m_target = {};
    if (!socket)
        return;
    // Cuts every connection from the socket to this object, including the message handler and the
    // listen handlers.
    QObject::disconnect(socket, nullptr, this, nullptr);
    // An open channel says goodbye; one still opening has nobody to say it to.
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->close();
    else
        socket->abort();
    // deleteLater rather than delete, because this may run inside the socket's own disconnected
    // signal; the deletion also destroys the open helper, settling a pending open as superseded.
    socket->deleteLater();
}

bool ApiServerWebSocketService::isDemo() const
{
    return m_session->dataMode() == AppDataMode::demo;
}

void ApiServerWebSocketService::setState(WebSocketConnectionState state)
{
    // Equal states emit nothing, so listeners see only real changes.
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}
