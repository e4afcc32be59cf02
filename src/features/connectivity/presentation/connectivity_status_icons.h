#pragma once

#include "features/connectivity/presentation/dialogs/connectivity_api_server_search_server_widget.h"
#include "features/connectivity/presentation/dialogs/connectivity_gateway_logs_widget.h"
#include "features/connectivity/presentation/dialogs/gateway_ota_dialog_widget.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

class ConnectivityService;
class ConnectivityStatusIcon;
class GatewayOtaAlertWidget;
class QDialog;
class ServiceLocator;
class StateScope;

// The row of status icons of the bottom bar: the practice server, the access point, the Box and
// its camera, then the alert of the Box's software update. It follows their heartbeats and, every
// 5 s, the ageing of their last contact; a click opens the peer's dialog.
class ConnectivityStatusIcons final : public QWidget
{
    Q_OBJECT
public:
    struct Collaborators
    {
        std::shared_ptr<StateScope> scope;
        std::shared_ptr<ConnectivityService> service;
        ConnectivityApiServerSearchServerWidget::Collaborators search;
        ConnectivityGatewayLogsWidget::Collaborators logs;
        GatewayOtaDialogWidget::Collaborators updates;

        static Collaborators fromLocator(ServiceLocator &locator);
    };

    static constexpr int refreshMs = 5000;

    explicit ConnectivityStatusIcons(Collaborators with, QWidget *parent = nullptr);

    ConnectivityStatusIcon *serverIcon() const { return m_server; }
    ConnectivityStatusIcon *accessPointIcon() const { return m_accessPoint; }
    ConnectivityStatusIcon *gatewayIcon() const { return m_gateway; }
    ConnectivityStatusIcon *cameraIcon() const { return m_camera; }
    GatewayOtaAlertWidget *updateAlert() const { return m_updateAlert; }

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows `dialog` (a child of this row) and deletes it once closed.
    QCoro::Task<> openDialog(QDialog *dialog);

    Collaborators m_with;
    ConnectivityStatusIcon *m_server;
    ConnectivityStatusIcon *m_accessPoint;
    ConnectivityStatusIcon *m_gateway;
    ConnectivityStatusIcon *m_camera;
    GatewayOtaAlertWidget *m_updateAlert;
};
