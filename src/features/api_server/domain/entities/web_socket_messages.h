#pragma once

#include <QJsonObject>

// The two control messages of the real-time channel that are not events.
class WebSocketMessages
{
public:
    // Exactly {"type": "ping"}, with no other key.
    static QJsonObject ping();
    // Any object whose "type" is "pong"; other keys are ignored.
    static bool isPong(const QJsonObject &message);
};
