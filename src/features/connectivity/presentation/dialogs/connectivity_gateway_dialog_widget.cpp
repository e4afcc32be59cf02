/*
 * Fills the Box status dialog from the heartbeat snapshot given at construction. The state section
 * always appears. When the service colours the gateway green, a Box section with name, version and
 * battery follows, then the log and update widgets, each handed its own collaborators.
 */
#include "features/connectivity/presentation/dialogs/connectivity_gateway_dialog_widget.h"

#include "features/connectivity/application/connectivity_service.h"
#include "features/connectivity/presentation/dialogs/connectivity_gateway_check_updates_widget.h"

ConnectivityGatewayDialogWidget::ConnectivityGatewayDialogWidget(
    const ConnectivityService &service, const std::optional<GatewayHeartbeatStatus> &status,
    ConnectivityGatewayLogsWidget::Collaborators logs, GatewayOtaDialogWidget::Collaborators updates,
    QWidget *parent)
    : ConnectivityDialog(QStringLiteral("connectivityGatewayDialog"), AppIcons::dns, QStringLiteral("Box"),
                         parent)
{
    const ConnectivityDisplayInfo info = service.getGatewayBoxDisplayInfo(status);
    addStateSection(QStringLiteral("État"), info.label,
                    status ? std::optional(status->lastHeartbeatTimestamp) : std::nullopt);
    // Any colour but green stops here, so the log and update actions are offered only for a green
    // state.
    if (info.colour != ConnectivityDisplayInfo::Colour::green)
        return;
    const GatewayNodeEntity &node = status->gatewayInfo.gateway();
    // A name made only of spaces counts as empty and shows a dash.
    const QString name = node.name().trimmed();
    addHeading(QStringLiteral("Box"));
    addLine(QStringLiteral("nameLine"),
            QStringLiteral("Nom : ") + (name.isEmpty() ? QStringLiteral("—") : name));
    addLine(QStringLiteral("versionLine"),
            QStringLiteral("Version : ") + node.version().value_or(QStringLiteral("—")));
    addLine(
        QStringLiteral("batteryLine"),
        QStringLiteral("Batterie : ") +
            ConnectivityService::batteryPercentLabel(node.batteryPercent()).value_or(QStringLiteral("—")));
    // Both widgets are owned through this dialog as parent. Their collaborators are moved in
    // because the constructor uses each set once.
    addWidget(new ConnectivityGatewayLogsWidget(std::move(logs), this));
    addWidget(new ConnectivityGatewayCheckUpdatesWidget(std::move(updates), this));
}
