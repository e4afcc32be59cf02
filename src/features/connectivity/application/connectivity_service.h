#pragma once

#include "features/api_server/domain/entities/api_server_heartbeat_status.h"
#include "features/api_server/domain/entities/api_server_web_socket_heartbeat_status.h"
#include "features/connectivity/domain/entities/access_point_heartbeat_status.h"
#include "features/connectivity/domain/entities/connectivity_display_info.h"
#include "features/gateway/domain/entities/gateway_heartbeat_status.h"

#include <QDateTime>

#include <optional>

// The freshness rule and the display of each peer: pure functions of a heartbeat status (or none)
// and the clock, so that the icons age on their own without a new heartbeat.
class ConnectivityService
{
public:
    static bool isHeartbeatFresh(const std::optional<QDateTime> &timestamp,
                                 const QDateTime &now = QDateTime::currentDateTime());

    ConnectivityDisplayInfo
    getApiServerDisplayInfo(const std::optional<ApiServerHeartbeatStatus> &status,
                            const QDateTime &now = QDateTime::currentDateTime()) const;
    ConnectivityDisplayInfo
    getApiServerWebSocketDisplayInfo(const std::optional<ApiServerWebSocketHeartbeatStatus> &status,
                                     const QDateTime &now = QDateTime::currentDateTime()) const;
    ConnectivityDisplayInfo
    getAccessPointDisplayInfo(const std::optional<AccessPointHeartbeatStatus> &status,
                              const QDateTime &now = QDateTime::currentDateTime()) const;
    ConnectivityDisplayInfo
    getGatewayBoxDisplayInfo(const std::optional<GatewayHeartbeatStatus> &status,
                             const QDateTime &now = QDateTime::currentDateTime()) const;
    ConnectivityDisplayInfo getCameraDisplayInfo(const std::optional<GatewayHeartbeatStatus> &status,
                                                 const QDateTime &now = QDateTime::currentDateTime()) const;

    // "Inconnue", or "dd/MM/yyyy HH:mm:ss (il y a …)".
    static QString getFormattedLastHeartbeat(const std::optional<QDateTime> &timestamp,
                                             const QDateTime &now = QDateTime::currentDateTime());
    // To the nearest ten, halves upward, within 0…100.
    static std::optional<int> quantizeBatteryPercent(std::optional<int> percent);
    static std::optional<QString> batteryPercentLabel(std::optional<int> percent);
    // Red at 20 % or less, orange up to 40 %, else the icon's own colour (none).
    static std::optional<ConnectivityDisplayInfo::Colour> batteryColour(std::optional<int> percent);
    // Whether the gateway reports a camera with a name (a nameless one counts as none).
    static std::optional<QString> cameraName(const GatewayInfoEntity &info);
};
