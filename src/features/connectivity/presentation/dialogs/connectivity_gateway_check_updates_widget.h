#pragma once

#include "features/connectivity/presentation/dialogs/gateway_ota_dialog_widget.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class BusyButton;

// "Vérifier les mises à jour" in the Box dialog: checks the gateway's software at once. An update
// to offer closes the Box dialog and opens the update dialog; any other outcome is told in a
// notice. A second click while a check runs is ignored.
class ConnectivityGatewayCheckUpdatesWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit ConnectivityGatewayCheckUpdatesWidget(GatewayOtaDialogWidget::Collaborators with,
                                                   QWidget *parent = nullptr);

    BusyButton *button() const { return m_button; }

private:
    QCoro::Task<> check();
    // Closes the dialog this widget is in and, once that has been drawn, opens the update dialog
    // over what had opened it.
    void showUpdateDialog();
    static QCoro::Task<> openAfterNextPass(QPointer<QWidget> context,
                                           GatewayOtaDialogWidget::Collaborators with);

    GatewayOtaDialogWidget::Collaborators m_with;
    BusyButton *m_button;
};
