/*
 * Turns a camera from the gateway's description into the record the fleet telemetry keeps, and
 * derives that record's ids. of() drops cameras that say nothing about a model. cameraId,
 * fingerprint, inventoryDocumentId and changeKey all come from GatewayFleetTelemetryIds, so two
 * observations with the same trimmed name and flags give the same ids.
 */
#include "features/gateway/domain/fleet_telemetry/fleet_camera_observation.h"

#include "features/gateway/domain/entities/diagnostic_text.h"
#include "features/gateway/domain/fleet_telemetry/gateway_fleet_telemetry_ids.h"

FleetCameraObservation::FleetCameraObservation(QString name, bool events, bool uilock, bool capturetarget)
    : m_name(std::move(name))
    , m_events(events)
    , m_uilock(uilock)
    , m_capturetarget(capturetarget)
{}

std::optional<FleetCameraObservation>
FleetCameraObservation::of(const std::optional<CameraInfoEntity> &camera)
{
    // The short-circuit order matters: name() and capabilities() are dereferenced only after the
    // camera and each optional are known to be there.
    if (!camera || !camera->name() || !camera->capabilities())
        return std::nullopt;
    const QString name = camera->name()->trimmed();
    // A name of nothing but spaces trims to empty and is dropped like a missing one.
    if (name.isEmpty())
        return std::nullopt;
    const CameraCapabilitiesEntity &capabilities = *camera->capabilities();
    // The constructor takes the flags as events, uilock, capturetarget, which is not the order
    // capsFingerprint takes them in.
    return FleetCameraObservation(name, capabilities.events(), capabilities.uilock(),
                                  capabilities.capturetarget());
}

QString FleetCameraObservation::cameraId() const
{
    return GatewayFleetTelemetryIds::slugDocumentId(m_name);
}

QString FleetCameraObservation::fingerprint() const
{
    // capsFingerprint takes capturetarget first, but its text still reads e, u, c: events true,
    // uilock false, capturetarget true gives "etrue_ufalse_ctrue".
    return GatewayFleetTelemetryIds::capsFingerprint(m_capturetarget, m_events, m_uilock);
}

QString FleetCameraObservation::inventoryDocumentId() const
{
    return GatewayFleetTelemetryIds::cameraInventoryDocumentId(cameraId(), fingerprint());
}

QString FleetCameraObservation::changeKey() const
{
    // For "Canon EOS R5" with those flags this is "canon_eos_r5|etrue_ufalse_ctrue". Unlike
    // inventoryDocumentId, this key is not cut to 100 characters.
    return cameraId() + QLatin1Char('|') + fingerprint();
}

QString FleetCameraObservation::toString() const
{
    return QStringLiteral("FleetCameraObservation(name: %1, events: %2, uilock: %3, capturetarget: %4)")
        .arg(m_name, DiagnosticText::of(m_events), DiagnosticText::of(m_uilock),
             DiagnosticText::of(m_capturetarget));
}
