#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The last successful contact: the practice server address whose channel answered a ping, and when.
struct ApiServerWebSocketHeartbeatStatus
{
    QString serverIp;
    QDateTime lastPongTimestamp;

    // {"serverIp": …, "lastPongTimestamp": <ISO-8601>}, for diagnostics.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const ApiServerWebSocketHeartbeatStatus &) const = default;
};
