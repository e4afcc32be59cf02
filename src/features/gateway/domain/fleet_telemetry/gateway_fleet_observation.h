#pragma once

#include "features/gateway/domain/entities/gateway_info_entity.h"
#include "features/gateway/domain/fleet_telemetry/fleet_camera_observation.h"

#include <QString>

#include <optional>

// What one description of the gateway tells the fleet telemetry: the gateway's trimmed name, its
// software version and the camera, when it is one worth recording.
class GatewayFleetObservation
{
public:
    GatewayFleetObservation(QString gatewayName, std::optional<QString> gatewayVersion,
                            std::optional<FleetCameraObservation> camera);

    // None when the gateway's name is blank: such a gateway cannot be told from another.
    static std::optional<GatewayFleetObservation> of(const GatewayInfoEntity &info);

    const QString &gatewayName() const { return m_gatewayName; }
    const std::optional<QString> &gatewayVersion() const { return m_gatewayVersion; }
    const std::optional<FleetCameraObservation> &camera() const { return m_camera; }

    // The user's inventory document of this gateway: the slug of its name.
    QString gatewayId() const;
    // Tells whether the gateway changed since the last report: gatewayId + "|" + the version, or
    // the word null without one. A software update changes it.
    QString gatewayChangeKey() const;
    // The camera's change key, none without a camera worth recording.
    std::optional<QString> cameraChangeKey() const;

    bool operator==(const GatewayFleetObservation &) const = default;
    // "GatewayFleetObservation(gatewayName: …, gatewayVersion: …, camera: …)"
    QString toString() const;

private:
    QString m_gatewayName;
    std::optional<QString> m_gatewayVersion;
    std::optional<FleetCameraObservation> m_camera;
};
