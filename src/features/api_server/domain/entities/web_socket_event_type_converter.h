#pragma once

#include "features/api_server/domain/entities/web_socket_event_type.h"

// Between a WebSocketEventType and its wire name, for the "type" key of an event.
class WebSocketEventTypeConverter
{
public:
    // Throws ArgumentError "Unknown WebSocketEventType: <text>" for any other text.
    static WebSocketEventType fromJson(const QString &text);
    static QString toJson(WebSocketEventType type);
};
