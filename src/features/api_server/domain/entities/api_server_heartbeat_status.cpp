/*
 * Renders the last contact as JSON and as text, both with the timestamp written as ISO-8601
 * through IsoDateTime.
 */
#include "features/api_server/domain/entities/api_server_heartbeat_status.h"

#include "core/utils/iso_date_time.h"

QJsonObject ApiServerHeartbeatStatus::toJson() const
{
    return {{QStringLiteral("serverIp"), serverIp},
            {QStringLiteral("lastHeartbeatTimestamp"), IsoDateTime::toText(lastHeartbeatTimestamp)}};
}

QString ApiServerHeartbeatStatus::toString() const
{
    // The same two fields as toJson, in one line.
    return QStringLiteral("ApiServerHeartbeatStatus(serverIp: %1, lastHeartbeatTimestamp: %2)")
        .arg(serverIp, IsoDateTime::toText(lastHeartbeatTimestamp));
}
