#pragma once

#include "features/gateway/domain/entities/gateway_info_entity.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The last description the gateway gave of itself and its camera, and when.
struct GatewayHeartbeatStatus
{
    GatewayInfoEntity gatewayInfo;
    QDateTime lastHeartbeatTimestamp;

    // {"gatewayInfo": <its text form>, "lastHeartbeatTimestamp": <ISO-8601>}, for diagnostics.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const GatewayHeartbeatStatus &) const = default;
};
