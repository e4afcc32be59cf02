#pragma once

#include "features/api_server/domain/entities/web_socket_connection_state.h"
#include "features/api_server/domain/entities/web_socket_event_entity.h"
#include "features/api_server/domain/web_socket_event_deduplicator.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ApiServerConfig;
class AppSessionConfig;
class GetCurrentIdUseCase;
class ILogRepository;
class QWebSocket;

// The real-time channel to the practice server: one WebSocket for the current user, whose events
// (without repeats) and pongs it hands on as signals. Every failure ends in its state; nothing
// is thrown towards callers.
class ApiServerWebSocketService final : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds openLimit = std::chrono::seconds(2);
    using Clock = std::function<QDateTime()>;

    // What the open socket was opened for: its events belong to that user on that server.
    struct ChannelTarget
    {
        QString serverIp;
        QString userId;
        bool operator==(const ChannelTarget &) const = default;
    };

    ApiServerWebSocketService(std::shared_ptr<ApiServerConfig> config,
                              std::shared_ptr<AppSessionConfig> session,
                              std::shared_ptr<GetCurrentIdUseCase> currentId,
                              std::shared_ptr<ILogRepository> log, Clock clock = &QDateTime::currentDateTime);
    ~ApiServerWebSocketService() override;

    // Opens the channel unless one is open or opening. Never fails: failures end in the error state.
    QCoro::Task<> connect();
    // Closes and forgets the socket; the state becomes disconnected.
    void disconnect();
    // {"type":"ping"} on the open socket; nothing in demo mode or without an open socket.
    void sendPing();

    const WebSocketConnectionState &state() const { return m_state; }
    // The target of the socket that is open or opening; none without one.
    std::optional<ChannelTarget> channelTarget() const;

Q_SIGNALS:
    // Delivered only to those connected at the time; nothing is kept for later listeners.
    void eventReceived(const WebSocketEventEntity &event);
    void pongReceived();
    void stateChanged(const WebSocketConnectionState &state);

private:
    enum class OpenOutcome
    {
        opened,
        failed,
        timedOut,
        superseded
    };

    QCoro::Task<OpenOutcome> open(QWebSocket *socket, const QUrl &url);
    void listen(QWebSocket *socket, quint64 generation);
    void onTextMessage(const QString &text);
    void dropSocket();
    bool isDemo() const;
    void setState(WebSocketConnectionState state);

    std::shared_ptr<ApiServerConfig> m_config;
    std::shared_ptr<AppSessionConfig> m_session;
    std::shared_ptr<GetCurrentIdUseCase> m_currentId;
    std::shared_ptr<ILogRepository> m_log;
    Clock m_clock;
    QPointer<QWebSocket> m_socket;
    // Counts sockets: callbacks and attempts of a superseded socket see another number and stop.
    quint64 m_generation = 0;
    ChannelTarget m_target;
    WebSocketConnectionState m_state = WebSocketConnectionState::disconnected();
    WebSocketEventDeduplicator m_seen;
};
