#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The last successful contact: the practice server address that answered over HTTP, and when.
struct ApiServerHeartbeatStatus
{
    QString serverIp;
    QDateTime lastHeartbeatTimestamp;

    // {"serverIp": …, "lastHeartbeatTimestamp": <ISO-8601>}, for diagnostics.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const ApiServerHeartbeatStatus &) const = default;
};
