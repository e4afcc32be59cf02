#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Where the real-time channel stands. Immutable; each change is a new value.
class WebSocketConnectionState
{
public:
    enum class Kind
    {
        connecting,
        connected,
        disconnected,
        error
    };

    static WebSocketConnectionState connecting();
    static WebSocketConnectionState connected(QDateTime connectedAt);
    static WebSocketConnectionState disconnected(std::optional<QDateTime> lastConnectedAt = std::nullopt);
    static WebSocketConnectionState error(QString message,
                                          std::optional<QDateTime> lastConnectedAt = std::nullopt);

    Kind kind() const { return m_kind; }
    bool isConnected() const { return m_kind == Kind::connected; }
    // The moment the open channel was established; only for connected.
    const std::optional<QDateTime> &connectedAt() const { return m_connectedAt; }
    const std::optional<QDateTime> &lastConnectedAt() const { return m_lastConnectedAt; }
    // Only for error.
    const QString &message() const { return m_message; }

    // "connecting", "connected", "disconnected" or "error: <message>", as the log shows it.
    QString shortText() const;
    // "WebSocketConnectionState.connected(connectedAt: <t>)", …
    QString toString() const;

    bool operator==(const WebSocketConnectionState &) const = default;

private:
    WebSocketConnectionState(Kind kind, std::optional<QDateTime> connectedAt,
                             std::optional<QDateTime> lastConnectedAt, QString message);

    Kind m_kind;
    std::optional<QDateTime> m_connectedAt;
    std::optional<QDateTime> m_lastConnectedAt;
    QString m_message;
};
