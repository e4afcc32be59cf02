/*
 * Fills the camera status dialog from one heartbeat snapshot taken at construction; nothing
 * refreshes it afterwards. The state section always appears. The device and capability sections
 * follow only when the service colours the camera green and a camera name can be read from the
 * gateway info.
 */
#include "features/connectivity/presentation/dialogs/connectivity_camera_dialog_widget.h"

#include "features/connectivity/application/connectivity_service.h"

namespace {
// Turns one boolean capability getter into yes/no text, or a dash when no capabilities were
// reported; read is a pointer to a const member function such as
// &CameraCapabilitiesEntity::events.
QString flag(const std::optional<CameraCapabilitiesEntity> &capabilities,
             bool (CameraCapabilitiesEntity::*read)() const)
{
    if (!capabilities)
        return QStringLiteral("—");
    return ((*capabilities).*read)() ? QStringLiteral("oui") : QStringLiteral("non");
}
} // namespace

ConnectivityCameraDialogWidget::ConnectivityCameraDialogWidget(
    const ConnectivityService &service, const std::optional<GatewayHeartbeatStatus> &status, QWidget *parent)
    : ConnectivityDialog(QStringLiteral("connectivityCameraDialog"), AppIcons::photoCamera,
                         QStringLiteral("Appareil photo"), parent)
{
    const ConnectivityDisplayInfo info = service.getCameraDisplayInfo(status);
    addStateSection(QStringLiteral("État"), info.label,
                    status ? std::optional(status->lastHeartbeatTimestamp) : std::nullopt);
    const std::optional<QString> name =
        status ? ConnectivityService::cameraName(status->gatewayInfo) : std::nullopt;
    // Any colour other than green, or a missing name, stops after the state section.
    if (info.colour != ConnectivityDisplayInfo::Colour::green || !name)
        return;
    // status holds a value here, because name is only set from a present status.
    const std::optional<CameraCapabilitiesEntity> &capabilities =
        status->gatewayInfo.camera()->capabilities();
    addHeading(QStringLiteral("Appareil"));
    addLine(QStringLiteral("nameLine"), QStringLiteral("Nom : ") + *name);
    // Missing capabilities and an unknown battery level both end up as a dash.
    addLine(QStringLiteral("batteryLine"),
            QStringLiteral("Batterie : ") + ConnectivityService::batteryPercentLabel(
                                                capabilities ? capabilities->batteryPercent() : std::nullopt)
                                                .value_or(QStringLiteral("—")));
    addHeading(QStringLiteral("Capacités"));
    addLine(QStringLiteral("eventsLine"),
            QStringLiteral("Events : ") + flag(capabilities, &CameraCapabilitiesEntity::events));
    addLine(QStringLiteral("uiLockLine"),
            QStringLiteral("UI lock : ") + flag(capabilities, &CameraCapabilitiesEntity::uilock));
    addLine(QStringLiteral("captureTargetLine"),
            QStringLiteral("Capture target : ") +
                flag(capabilities, &CameraCapabilitiesEntity::capturetarget));
}
