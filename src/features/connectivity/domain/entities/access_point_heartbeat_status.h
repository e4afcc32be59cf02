#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The last time the access point of the device network answered an echo request, at which address.
struct AccessPointHeartbeatStatus
{
    QString accessPointIp;
    QDateTime lastHeartbeatTimestamp;

    // {"accessPointIp": …, "lastHeartbeatTimestamp": <ISO-8601>}, for diagnostics.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const AccessPointHeartbeatStatus &) const = default;
};
