/*
 * Renders an access point status as JSON or as readable text. Both forms pass the timestamp
 * through IsoDateTime::toText, so they always show the same time.
 */
#include "features/connectivity/domain/entities/access_point_heartbeat_status.h"

#include "core/utils/iso_date_time.h"

QJsonObject AccessPointHeartbeatStatus::toJson() const
{
    return {{QStringLiteral("accessPointIp"), accessPointIp},
            {QStringLiteral("lastHeartbeatTimestamp"), IsoDateTime::toText(lastHeartbeatTimestamp)}};
}

QString AccessPointHeartbeatStatus::toString() const
{
    return QStringLiteral("AccessPointHeartbeatStatus(accessPointIp: %1, lastHeartbeatTimestamp: %2)")
        .arg(accessPointIp, IsoDateTime::toText(lastHeartbeatTimestamp));
}
