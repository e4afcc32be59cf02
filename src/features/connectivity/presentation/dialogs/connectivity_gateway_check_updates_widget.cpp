/*
 * Runs the gateway update check from a flat busy button, then reacts to the notifier's state once
 * the check returns. An available or mandatory update closes the enclosing dialog and opens the
 * update dialog on a later event-loop pass. Errors, an up-to-date result and every other state end
 * in a notice. The widget may be destroyed while the check is suspended, so each step after an
 * await goes through a guarded pointer.
 */
#include "features/connectivity/presentation/dialogs/connectivity_gateway_check_updates_widget.h"

#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/busy_button.h"
#include "core/utils/guarded_zone.h"
#include "core/utils/next_event_loop_pass.h"
#include "features/gateway/application/providers/gateway_ota_notifier.h"
#include "features/gateway/domain/gateway_ota_failure.h"

#include <QDialog>
#include <QHBoxLayout>

ConnectivityGatewayCheckUpdatesWidget::ConnectivityGatewayCheckUpdatesWidget(
    GatewayOtaDialogWidget::Collaborators with, QWidget *parent)
    : QWidget(parent)
    , m_with(std::move(with))
    , m_button(
          new BusyButton(QStringLiteral("Vérifier les mises à jour"), AppThemeData::primaryColor(), this))
{
    setObjectName(QStringLiteral("connectivityGatewayCheckUpdates"));
    m_button->setObjectName(QStringLiteral("checkUpdatesButton"));
    m_button->setIcon(AppIcons::icon(AppIcons::systemUpdate));
    m_button->setFlat(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button);
    row->addStretch();
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (!m_button->isBusy())
            check();
    });
}

QCoro::Task<> ConnectivityGatewayCheckUpdatesWidget::check()
{
    const QPointer<ConnectivityGatewayCheckUpdatesWidget> self(this);
    // Held in a local shared pointer so the notifier stays alive even if the widget goes away
    // during the await.
    const std::shared_ptr<GatewayOtaNotifier> notifier = m_with.notifier;
    m_button->setBusy(true);
    try {
        co_await notifier->checkForUpdates();
        // Returns without touching the button, because the widget it belonged to is gone.
        if (!self)
            co_return;
        // The outcome is read from the notifier's state after the check, not from a return value.
        const GatewayOtaState &state = notifier->state();
        switch (state.status()) {
        case GatewayOtaStatus::updateAvailable:
        case GatewayOtaStatus::blockedTooOld:
            self->showUpdateDialog();
            break;
        case GatewayOtaStatus::error:
            SnackbarController::showErrorSnackbar(self, GatewayOtaFailure(state.errorMessage().value_or(
                                                            QStringLiteral("Une erreur est survenue."))));
            break;
        case GatewayOtaStatus::upToDate:
            SnackbarController::showMessageSnackbar(self, QStringLiteral("La Box est à jour."));
            break;
        default:
            // The gateway never answered, or an installation runs: nothing was checked.
            SnackbarController::showMessageSnackbar(
                self, QStringLiteral("Impossible de vérifier les mises à jour."));
            break;
        }
    } catch (const std::exception &error) {
        if (self)
            SnackbarController::showErrorSnackbar(self, error);
    }
    if (self)
        self->m_button->setBusy(false);
}

void ConnectivityGatewayCheckUpdatesWidget::showUpdateDialog()
{
    // Inside a dialog, the update dialog is parented to whatever opened that dialog, since the
    // dialog itself is being closed; outside one, this widget's parent is used.
    auto *enclosing = qobject_cast<QDialog *>(window());
    const QPointer<QWidget> context = enclosing ? enclosing->parentWidget() : parentWidget();
    // Rejected before the update dialog opens, so the two are never shown together.
    if (enclosing)
        enclosing->reject();
    // Spawned rather than awaited. It takes the context and a copy of the collaborators by value,
    // so it does not depend on this widget staying alive.
    GuardedZone::spawn(openAfterNextPass(context, m_with));
}

QCoro::Task<>
ConnectivityGatewayCheckUpdatesWidget::openAfterNextPass(QPointer<QWidget> context,
                                                         GatewayOtaDialogWidget::Collaborators with)
{
    // Waiting one pass lets the closed dialog finish going away before the new one opens. With no
    // context the wait is skipped and the dialog opens with a null parent.
    if (context)
        co_await NextEventLoopPass(context);
    co_await GatewayOtaDialogWidget::show(context, std::move(with));
}
