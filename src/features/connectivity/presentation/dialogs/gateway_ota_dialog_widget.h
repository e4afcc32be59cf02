#pragma once

#include "features/gateway/application/providers/gateway_heartbeat_provider.h"

#include <QCoroTask>
#include <QDialog>

#include <memory>

class GatewayOtaDialogContent;
class GatewayOtaNotifier;
class QVBoxLayout;

// The update dialog of the gateway's software: it follows the update state as it changes and
// runs the installation. An installation goes on when the dialog is closed.
class GatewayOtaDialogWidget final : public QDialog
{
    Q_OBJECT
public:
    struct Collaborators
    {
        std::shared_ptr<GatewayOtaNotifier> notifier;
        // The version the gateway reported last, shown as the current one.
        std::shared_ptr<GatewayHeartbeatHolder> heartbeat;
    };

    static constexpr int fixedWidth = 420;

    explicit GatewayOtaDialogWidget(Collaborators with, QWidget *parent = nullptr);

    // Opens the dialog over the context's window, window-modal, and deletes it once it is closed
    // (or once the context goes).
    static QCoro::Task<> show(QWidget *context, Collaborators with);

    GatewayOtaDialogContent *content() const { return m_content; }

private:
    void rebuild();

    Collaborators m_with;
    QVBoxLayout *m_layout;
    GatewayOtaDialogContent *m_content = nullptr;
};
