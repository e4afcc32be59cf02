#pragma once

#include "features/connectivity/domain/entities/access_point_heartbeat_status.h"
#include "features/connectivity/presentation/dialogs/connectivity_dialog.h"

#include <optional>

class ConnectivityService;

// The access point as it stood when the icon was clicked.
class ConnectivityAccessPointDialogWidget final : public ConnectivityDialog
{
    Q_OBJECT
public:
    ConnectivityAccessPointDialogWidget(const ConnectivityService &service,
                                        const std::optional<AccessPointHeartbeatStatus> &status,
                                        QWidget *parent = nullptr);
};
