#pragma once

#include <QString>

class StateScope;

// Writes the access point's heartbeat: its address, now.
class AccessPointHeartbeatController
{
public:
    void setHeartbeatStatus(StateScope &scope, const QString &accessPointIp) const;
};
