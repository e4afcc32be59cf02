#pragma once

#include "features/connectivity/presentation/dialogs/connectivity_dialog.h"
#include "features/gateway/domain/entities/gateway_heartbeat_status.h"

#include <optional>

class ConnectivityService;

// The gateway's camera as it stood when the icon was clicked.
class ConnectivityCameraDialogWidget final : public ConnectivityDialog
{
    Q_OBJECT
public:
    ConnectivityCameraDialogWidget(const ConnectivityService &service,
                                   const std::optional<GatewayHeartbeatStatus> &status,
                                   QWidget *parent = nullptr);
};
