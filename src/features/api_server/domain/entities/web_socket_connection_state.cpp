/*
 * Builds the immutable connection-state values and renders them as text. Each static factory fills
 * only the fields its kind uses and leaves the rest empty, which lets the defaulted equality
 * compare two states of one kind by their meaningful fields alone. shortText gives the compact log
 * form; toString gives the full form, with each time as ISO text or the word null.
 */
#include "features/api_server/domain/entities/web_socket_connection_state.h"

#include "core/utils/iso_date_time.h"

#include <utility>

namespace {

// A missing time is written as the word null, a present one as ISO text.
QString timeOrNull(const std::optional<QDateTime> &time)
{
    return time ? IsoDateTime::toText(*time) : QStringLiteral("null");
}

} // namespace

// Private, so states come only from the four factories, and none of them sets connectedAt and
// lastConnectedAt together.
WebSocketConnectionState::WebSocketConnectionState(Kind kind, std::optional<QDateTime> connectedAt,
                                                   std::optional<QDateTime> lastConnectedAt, QString message)
    : m_kind(kind)
    , m_connectedAt(std::move(connectedAt))
    , m_lastConnectedAt(std::move(lastConnectedAt))
    , m_message(std::move(message))
{}

WebSocketConnectionState WebSocketConnectionState::connecting()
{
    return {Kind::connecting, std::nullopt, std::nullopt, {}};
}

WebSocketConnectionState WebSocketConnectionState::connected(QDateTime connectedAt)
{
    return {Kind::connected, std::move(connectedAt), std::nullopt, {}};
}

WebSocketConnectionState WebSocketConnectionState::disconnected(std::optional<QDateTime> lastConnectedAt)
{
    return {Kind::disconnected, std::nullopt, std::move(lastConnectedAt), {}};
}

WebSocketConnectionState WebSocketConnectionState::error(QString message,
                                                         std::optional<QDateTime> lastConnectedAt)
{
    // Only error keeps a message; message() is empty for every other kind.
    return {Kind::error, std::nullopt, std::move(lastConnectedAt), std::move(message)};
}

QString WebSocketConnectionState::shortText() const
{
    switch (m_kind) {
    case Kind::connecting:
        return QStringLiteral("connecting");
    case Kind::connected:
        return QStringLiteral("connected");
    case Kind::disconnected:
        return QStringLiteral("disconnected");
    case Kind::error:
        return QStringLiteral("error: ") + m_message;
    }
    // Reached only if m_kind holds a value outside the enum, and then gives an empty text.
    return {};
}

QString WebSocketConnectionState::toString() const
{
    switch (m_kind) {
    case Kind::connecting:
        return QStringLiteral("WebSocketConnectionState.connecting()");
    case Kind::connected:
        return QStringLiteral("WebSocketConnectionState.connected(connectedAt: %1)")
            .arg(timeOrNull(m_connectedAt));
    case Kind::disconnected:
        return QStringLiteral("WebSocketConnectionState.disconnected(lastConnectedAt: %1)")
            .arg(timeOrNull(m_lastConnectedAt));
    case Kind::error:
        return QStringLiteral("WebSocketConnectionState.error(message: %1, lastConnectedAt: %2)")
            .arg(m_message, timeOrNull(m_lastConnectedAt));
    }
    return {};
}
