/*
 * Builds what one gateway description adds to the fleet telemetry, and the keys the memo compares
 * to decide whether a report is due. of() keeps the gateway only when its name is not blank. It
 * passes the camera through FleetCameraObservation::of, which may leave the camera out without
 * dropping the gateway.
 */
#include "features/gateway/domain/fleet_telemetry/gateway_fleet_observation.h"

#include "features/gateway/domain/entities/diagnostic_text.h"
#include "features/gateway/domain/fleet_telemetry/gateway_fleet_telemetry_ids.h"

GatewayFleetObservation::GatewayFleetObservation(QString gatewayName, std::optional<QString> gatewayVersion,
                                                 std::optional<FleetCameraObservation> camera)
    : m_gatewayName(std::move(gatewayName))
    , m_gatewayVersion(std::move(gatewayVersion))
    , m_camera(std::move(camera))
{}

std::optional<GatewayFleetObservation> GatewayFleetObservation::of(const GatewayInfoEntity &info)
{
    const QString name = info.gateway().name().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // The version is kept as the gateway gave it, untrimmed. A camera that fails its own checks
    // becomes none rather than dropping the gateway.
    return GatewayFleetObservation(name, info.gateway().version(), FleetCameraObservation::of(info.camera()));
}

QString GatewayFleetObservation::gatewayId() const
{
    return GatewayFleetTelemetryIds::slugDocumentId(m_gatewayName);
}

QString GatewayFleetObservation::gatewayChangeKey() const
{
    // For name "My Gateway" at version "1.2" this is "my_gateway|1.2"; with no version it is
    // "my_gateway|null".
    return gatewayId() + QLatin1Char('|') + m_gatewayVersion.value_or(QStringLiteral("null"));
}

std::optional<QString> GatewayFleetObservation::cameraChangeKey() const
{
    // Returning none here lets the memo's comparison of optionals see an attached or removed
    // camera as a change.
    if (!m_camera)
        return std::nullopt;
    return m_camera->changeKey();
}

QString GatewayFleetObservation::toString() const
{
    return QStringLiteral("GatewayFleetObservation(gatewayName: %1, gatewayVersion: %2, camera: %3)")
        .arg(m_gatewayName, DiagnosticText::of(m_gatewayVersion), DiagnosticText::ofRecord(m_camera));
}
