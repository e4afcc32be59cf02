#pragma once

#include "features/gateway/domain/entities/gateway_ota_state.h"

#include <QWidget>

class QFrame;
class QPushButton;

// The end of the status row: after a short separator, a button that says an update of the Box is
// available, or in red that the Box is too old and photographs no longer come from it. Hidden in
// every other state. Either button asks for the update dialog.
class GatewayOtaAlertWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit GatewayOtaAlertWidget(QWidget *parent = nullptr);

    void showState(const GatewayOtaState &state);
    QPushButton *button() const { return m_button; }

Q_SIGNALS:
    void openRequested();

private:
    QFrame *m_separator;
    QPushButton *m_button;
};
