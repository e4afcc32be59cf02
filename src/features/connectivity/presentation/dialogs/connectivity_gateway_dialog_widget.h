#pragma once

#include "features/connectivity/presentation/dialogs/connectivity_dialog.h"
#include "features/connectivity/presentation/dialogs/connectivity_gateway_logs_widget.h"
#include "features/connectivity/presentation/dialogs/gateway_ota_dialog_widget.h"
#include "features/gateway/domain/entities/gateway_heartbeat_status.h"

#include <optional>

class ConnectivityService;

// The gateway as it stood when the icon was clicked; while it answers, its log files can be fetched
// and its software checked for updates.
class ConnectivityGatewayDialogWidget final : public ConnectivityDialog
{
    Q_OBJECT
public:
    ConnectivityGatewayDialogWidget(const ConnectivityService &service,
                                    const std::optional<GatewayHeartbeatStatus> &status,
                                    ConnectivityGatewayLogsWidget::Collaborators logs,
                                    GatewayOtaDialogWidget::Collaborators updates, QWidget *parent = nullptr);
};
