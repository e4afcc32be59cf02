/*
 * Shows a one-time snapshot of the access point: the state sentence from ConnectivityService, the
 * last heartbeat time and the address. It shows 'Inconnue' when no status exists.
 */
#include "features/connectivity/presentation/dialogs/connectivity_access_point_dialog_widget.h"

#include "features/connectivity/application/connectivity_service.h"

ConnectivityAccessPointDialogWidget::ConnectivityAccessPointDialogWidget(
    const ConnectivityService &service, const std::optional<AccessPointHeartbeatStatus> &status,
    QWidget *parent)
    : ConnectivityDialog(QStringLiteral("connectivityAccessPointDialog"), AppIcons::wifi,
                         QStringLiteral("Point d'accès"), parent)
{
    // The label is computed with the default now, so it reflects the status's age at construction
    // and is never updated afterwards.
    addStateSection(QStringLiteral("Dernier signal"), service.getAccessPointDisplayInfo(status).label,
                    status ? std::optional(status->lastHeartbeatTimestamp) : std::nullopt,
                    QStringLiteral("Adresse IP : ") +
                        (status ? status->accessPointIp : QStringLiteral("Inconnue")));
}
