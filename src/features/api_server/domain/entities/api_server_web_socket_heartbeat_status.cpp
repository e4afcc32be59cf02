/*
 * Turns the last heartbeat contact into a JSON object or a readable text; both render the pong
 * time with IsoDateTime::toText, so the two forms show the same time text.
 */
#include "features/api_server/domain/entities/api_server_web_socket_heartbeat_status.h"

#include "core/utils/iso_date_time.h"

QJsonObject ApiServerWebSocketHeartbeatStatus::toJson() const
{
    return {{QStringLiteral("serverIp"), serverIp},
            {QStringLiteral("lastPongTimestamp"), IsoDateTime::toText(lastPongTimestamp)}};
}

QString ApiServerWebSocketHeartbeatStatus::toString() const
{
    return QStringLiteral("ApiServerWebSocketHeartbeatStatus(serverIp: %1, lastPongTimestamp: %2)")
        .arg(serverIp, IsoDateTime::toText(lastPongTimestamp));
}
