/*
 * Builds the status row of the bottom bar and keeps it current. Three heartbeat holders and a 5 s
 * ticker all call refresh. refresh reads each holder, asks ConnectivityService for a display info
 * and hands the result to the four icons. One gateway status feeds both the Box icon and the
 * camera icon. The update alert follows the OTA notifier on its own. Clicking an icon builds that
 * peer's dialog, and openDialog awaits it and then deletes it.
 */
#include "features/connectivity/presentation/connectivity_status_icons.h"

#include "core/di/service_locator.h"
#include "core/log/i_log_repository.h"
#include "core/presentation/helpers/dialog_awaiter.h"
#include "core/state/state_scope.h"
#include "features/api_server/application/providers/api_server_heartbeat_providers.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"
#include "features/api_server/domain/usecases/discover_server_use_case.h"
#include "features/connectivity/application/connectivity_service.h"
#include "features/connectivity/application/gateway_log_file_saver.h"
#include "features/connectivity/application/providers/access_point_heartbeat_provider.h"
#include "features/connectivity/presentation/connectivity_status_icon.h"
#include "features/connectivity/presentation/dialogs/connectivity_access_point_dialog_widget.h"
#include "features/connectivity/presentation/dialogs/connectivity_api_server_dialog_widget.h"
#include "features/connectivity/presentation/dialogs/connectivity_camera_dialog_widget.h"
#include "features/connectivity/presentation/dialogs/connectivity_gateway_dialog_widget.h"
#include "features/connectivity/presentation/gateway_ota_alert_widget.h"
#include "features/gateway/application/providers/gateway_heartbeat_provider.h"
#include "features/gateway/application/providers/gateway_ota_notifier.h"
#include "features/gateway/domain/usecases/get_latest_log_file_use_case.h"
#include "features/gateway/domain/usecases/get_log_files_use_case.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

// Resolves every dependency from the locator in one place. The update dialog's heartbeat holder
// comes from the gateway heartbeat provider of a StateScope taken from that locator.
ConnectivityStatusIcons::Collaborators
ConnectivityStatusIcons::Collaborators::fromLocator(ServiceLocator &locator)
{
    return {
        .scope = locator.get<StateScope>(),
        .service = locator.get<ConnectivityService>(),
        .search = {.discover = locator.get<DiscoverServerUseCase>(),
                   .repository = locator.get<IApiServerRepository>(),
                   .config = locator.get<ApiServerConfig>(),
                   .log = locator.get<ILogRepository>()},
        .logs = {.latest = locator.get<GetLatestLogFileUseCase>(),
                 .all = locator.get<GetLogFilesUseCase>(),
                 .saver = locator.get<GatewayLogFileSaver>()},
        .updates = {.notifier = locator.get<GatewayOtaNotifier>(),
                    .heartbeat = locator.get<StateScope>()->read(gatewayHeartbeatProvider())},
    };
}

// The icons and the alert are created with this row as their parent, so Qt deletes them together
// with the row.
ConnectivityStatusIcons::ConnectivityStatusIcons(Collaborators with, QWidget *parent)
    : QWidget(parent)
    , m_with(std::move(with))
    , m_server(new ConnectivityStatusIcon(QStringLiteral("serverStatusIcon"), this))
    , m_accessPoint(new ConnectivityStatusIcon(QStringLiteral("accessPointStatusIcon"), this))
    , m_gateway(new ConnectivityStatusIcon(QStringLiteral("gatewayStatusIcon"), this))
    , m_camera(new ConnectivityStatusIcon(QStringLiteral("cameraStatusIcon"), this))
    , m_updateAlert(new GatewayOtaAlertWidget(this))
{
    setObjectName(QStringLiteral("connectivityStatusIcons"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Sets the row's order: server, access point, gateway and camera, followed by the update
    // alert.
    for (ConnectivityStatusIcon *icon : {m_server, m_accessPoint, m_gateway, m_camera})
        row->addWidget(icon);
    row->addWidget(m_updateAlert);

    StateScope &scope = *m_with.scope;
    // A change in the server, access point or gateway heartbeat recomputes all four icons.
    // ConnectivityStatusIcon::show skips the icons whose info has not changed, which keeps a full
    // refresh cheap.
    connect(scope.read(apiServerHeartbeatProvider()).get(), &StateHolder::changed, this,
            &ConnectivityStatusIcons::refresh);
    connect(scope.read(accessPointHeartbeatProvider()).get(), &StateHolder::changed, this,
            &ConnectivityStatusIcons::refresh);
    connect(scope.read(gatewayHeartbeatProvider()).get(), &StateHolder::changed, this,
            &ConnectivityStatusIcons::refresh);
    // The alert is updated on each notifier change and once right away, so it shows the current
    // state before any change arrives.
    const GatewayOtaNotifier *updates = m_with.updates.notifier.get();
    connect(updates, &StateHolder::changed, this,
            [this, updates] { m_updateAlert->showState(updates->state()); });
    m_updateAlert->showState(updates->state());
    connect(m_updateAlert, &GatewayOtaAlertWidget::openRequested, this,
            [this] { GatewayOtaDialogWidget::show(this, m_with.updates); });
    // The ticker lets freshness lapse without a new heartbeat: a green icon turns orange once its
    // last heartbeat grows stale. Ticks are skipped while the row is hidden, and showEvent catches
    // up.
    auto *ticker = new QTimer(this);
    ticker->setInterval(refreshMs);
    connect(ticker, &QTimer::timeout, this, [this] {
        if (isVisible())
            refresh();
    });
    ticker->start();

    const ConnectivityService &service = *m_with.service;
    connect(m_server, &QToolButton::clicked, this, [this] {
        // The server dialog gets the scope and a shared service, because it keeps refreshing
        // itself while it is open.
        openDialog(new ConnectivityApiServerDialogWidget(*m_with.scope, m_with.service, m_with.search, this));
    });
    connect(m_accessPoint, &QToolButton::clicked, this, [this, &service] {
        // The other dialogs get the status read at the moment of the click, so what they show does
        // not change while they are open.
        openDialog(new ConnectivityAccessPointDialogWidget(
            service, m_with.scope->read(accessPointHeartbeatProvider())->value(), this));
    });
    connect(m_gateway, &QToolButton::clicked, this, [this, &service] {
        // The gateway dialog also gets the log and update collaborators, so it can fetch the Box's
        // logs and show its software update.
        openDialog(new ConnectivityGatewayDialogWidget(
            service, m_with.scope->read(gatewayHeartbeatProvider())->value(), m_with.logs, m_with.updates,
            this));
    });
    connect(m_camera, &QToolButton::clicked, this, [this, &service] {
        openDialog(new ConnectivityCameraDialogWidget(
            service, m_with.scope->read(gatewayHeartbeatProvider())->value(), this));
    });
    // Paints the icons once at construction, so they show a state before any heartbeat or tick
    // arrives.
    refresh();
}

void ConnectivityStatusIcons::refresh()
{
    StateScope &scope = *m_with.scope;
    const ConnectivityService &service = *m_with.service;
    // Read once, so the Box and camera icons are computed from the same gateway status.
    const std::optional<GatewayHeartbeatStatus> gateway = scope.read(gatewayHeartbeatProvider())->value();
    m_server->show(service.getApiServerDisplayInfo(scope.read(apiServerHeartbeatProvider())->value()));
    m_accessPoint->show(
        service.getAccessPointDisplayInfo(scope.read(accessPointHeartbeatProvider())->value()));
    m_gateway->show(service.getGatewayBoxDisplayInfo(gateway));
    m_camera->show(service.getCameraDisplayInfo(gateway));
}

// Refreshes on show, because the ticker skipped its ticks while the row was hidden.
void ConnectivityStatusIcons::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

QCoro::Task<> ConnectivityStatusIcons::openDialog(QDialog *dialog)
{
    // The QPointer guards the final delete: if the dialog is already destroyed when the await
    // ends, data() is null and deleting null does nothing.
    const QPointer<QDialog> open(dialog);
    co_await DialogAwaiter::open(dialog);
    delete open.data();
}
