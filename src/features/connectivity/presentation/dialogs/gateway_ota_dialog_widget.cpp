/*
 * Builds the window-modal dialog for the gateway's software update. A title row with an icon is
 * built once and stays. Below it, the content is replaced by a new GatewayOtaDialogContent each
 * time the notifier signals a change. Each content gets the notifier's state and the version from
 * the last heartbeat. Its close button accepts the dialog, and its install button starts the
 * notifier's installation in a guarded zone.
 */
#include "features/connectivity/presentation/dialogs/gateway_ota_dialog_widget.h"

#include "core/presentation/helpers/dialog_awaiter.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/dialog_title.h"
#include "core/utils/guarded_zone.h"
#include "features/connectivity/presentation/dialogs/gateway_ota_dialog_content.h"
#include "features/gateway/application/providers/gateway_ota_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QString title = QStringLiteral("Mise à jour de la Box");
} // namespace

GatewayOtaDialogWidget::GatewayOtaDialogWidget(Collaborators with, QWidget *parent)
    : QDialog(parent)
    , m_with(std::move(with))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("gatewayOtaDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    setFixedWidth(fixedWidth);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setPixmap(
        AppIcons::pixmap(AppIcons::systemUpdate, 24, AppThemeData::primaryColor(), devicePixelRatioF()));
    titleRow->addWidget(icon);
    titleRow->addWidget(new DialogTitle(title, this), 1);
    m_layout->setContentsMargins(24, 20, 24, 16);
    m_layout->setSpacing(14);
    m_layout->addLayout(titleRow);

    // Every change of the notifier's state rebuilds the content, and the first content is built
    // right away below.
    connect(m_with.notifier.get(), &StateHolder::changed, this, &GatewayOtaDialogWidget::rebuild);
    rebuild();
}

QCoro::Task<> GatewayOtaDialogWidget::show(QWidget *context, Collaborators with)
{
    // The dialog is a child of the context, so if the context is destroyed first the dialog goes
    // with it, the QPointer reads null and the delete below does nothing.
    const QPointer<QDialog> dialog(new GatewayOtaDialogWidget(std::move(with), context));
    co_await DialogAwaiter::open(dialog);
    delete dialog.data();
}

void GatewayOtaDialogWidget::rebuild()
{
    if (m_content) {
        // The old content may be the one whose button is being clicked: it goes once that is over.
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    // With no heartbeat yet, the content gets no version at all rather than an empty one.
    const std::optional<GatewayHeartbeatStatus> &heartbeat = m_with.heartbeat->value();
    m_content = new GatewayOtaDialogContent(
        m_with.notifier->state(), heartbeat ? heartbeat->gatewayInfo.gateway().version() : std::nullopt,
        this);
    m_layout->addWidget(m_content);
    connect(m_content, &GatewayOtaDialogContent::closeRequested, this, &QDialog::accept);
    // The lambda holds its own share of the notifier, not this dialog, so the installation it
    // spawns does not depend on the content or the dialog staying alive.
    connect(m_content, &GatewayOtaDialogContent::installRequested, this,
            [notifier = m_with.notifier] { GuardedZone::spawn(notifier->installUpdate()); });
    // The content's height depends on the state, for example on whether it has notes, status or
    // actions, so the dialog refits its height under its fixed width.
    adjustSize();
}
