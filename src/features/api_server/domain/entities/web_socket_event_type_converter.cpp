/*
 * Adapts the event-type lookups for JSON: reading turns a failed match into an ArgumentError, and
 * writing returns the wire name unchanged.
 */
#include "features/api_server/domain/entities/web_socket_event_type_converter.h"

#include "core/utils/argument_error.h"

WebSocketEventType WebSocketEventTypeConverter::fromJson(const QString &text)
{
    if (const auto type = webSocketEventTypeFromString(text))
        return *type;
    throw ArgumentError(QStringLiteral("Unknown WebSocketEventType: ") + text);
}

QString WebSocketEventTypeConverter::toJson(WebSocketEventType type)
{
    return webSocketEventTypeWireName(type);
}
