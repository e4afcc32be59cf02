/*
 * Both diagnostic forms reuse GatewayInfoEntity's text form and IsoDateTime's text for the
 * timestamp, so the JSON and the text line show the same values.
 */
#include "features/gateway/domain/entities/gateway_heartbeat_status.h"

#include "core/utils/iso_date_time.h"

QJsonObject GatewayHeartbeatStatus::toJson() const
{
    return {{QStringLiteral("gatewayInfo"), gatewayInfo.toString()},
            {QStringLiteral("lastHeartbeatTimestamp"), IsoDateTime::toText(lastHeartbeatTimestamp)}};
}

QString GatewayHeartbeatStatus::toString() const
{
    return QStringLiteral("GatewayHeartbeatStatus(gatewayInfo: %1, lastHeartbeatTimestamp: %2)")
        .arg(gatewayInfo.toString(), IsoDateTime::toText(lastHeartbeatTimestamp));
}
