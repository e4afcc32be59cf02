#pragma once

#include <QString>

class StateScope;

// Writes the real-time channel's heartbeat: the server whose channel answered, now.
class ApiServerWebSocketHeartbeatController
{
public:
    void setHeartbeatStatus(StateScope &scope, const QString &serverIp) const;
};
