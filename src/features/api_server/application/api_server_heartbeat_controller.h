#pragma once

#include <QString>

class StateScope;

// Writes the practice server's HTTP heartbeat: the address that answered, now.
class ApiServerHeartbeatController
{
public:
    void setHeartbeatStatus(StateScope &scope, const QString &serverIp) const;
};
