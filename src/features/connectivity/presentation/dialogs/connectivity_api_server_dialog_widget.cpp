/*
 * Shows the server's live state in three sections: the HTTP heartbeat, the real-time channel and
 * the configured address. A search widget closes the dialog once it finds a server. refresh
 * rewrites every line, on changes to either heartbeat holder or to the config, on a 5 s tick, and
 * once at construction.
 */
#include "features/connectivity/presentation/dialogs/connectivity_api_server_dialog_widget.h"

#include "core/state/state_scope.h"
#include "features/api_server/application/providers/api_server_heartbeat_providers.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/connectivity/application/connectivity_service.h"

#include <QLabel>
#include <QTimer>

namespace {
// Relative times age without a new heartbeat.
constexpr int kRefreshMs = 5000;
} // namespace

ConnectivityApiServerDialogWidget::ConnectivityApiServerDialogWidget(
    StateScope &scope, std::shared_ptr<ConnectivityService> service,
    ConnectivityApiServerSearchServerWidget::Collaborators search, QWidget *parent)
    : ConnectivityDialog(QStringLiteral("connectivityApiServerDialog"), AppIcons::cloudDone,
                         QStringLiteral("Serveur"), parent)
    , m_scope(scope)
    , m_service(std::move(service))
    , m_config(search.config)
{
    addHeading(QStringLiteral("Dernier signal"));
    m_state = addLine(QStringLiteral("stateLine"));
    m_address = addLine(QStringLiteral("addressLine"));
    m_lastAnswer = addLine(QStringLiteral("lastAnswerLine"));
    addHeading(QStringLiteral("Temps réel"));
    m_channelState = addLine(QStringLiteral("channelStateLine"));
    m_channelLastAnswer = addLine(QStringLiteral("channelLastAnswerLine"));
    addHeading(QStringLiteral("Config"));
    m_configuredAddress = addLine(QStringLiteral("configuredAddressLine"));
    // search is moved into the widget here, which is why m_config was copied from it in the
    // initializer list first.
    auto *searchWidget = new ConnectivityApiServerSearchServerWidget(std::move(search), this);
    addWidget(searchWidget);
    // Finding a server accepts the dialog, so it closes and whoever awaits it can resume.
    connect(searchWidget, &ConnectivityApiServerSearchServerWidget::found, this, &QDialog::accept);

    connect(scope.read(apiServerHeartbeatProvider()).get(), &StateHolder::changed, this,
            &ConnectivityApiServerDialogWidget::refresh);
    connect(scope.read(apiServerWebSocketHeartbeatProvider()).get(), &StateHolder::changed, this,
            &ConnectivityApiServerDialogWidget::refresh);
    // Config changes only affect the configured-address line, but refresh rewrites all of them.
    connect(m_config.get(), &ApiServerConfig::changed, this, &ConnectivityApiServerDialogWidget::refresh);
    // The ticker is a child of the dialog, so it stops ticking when the dialog is deleted.
    auto *ticker = new QTimer(this);
    ticker->setInterval(kRefreshMs);
    connect(ticker, &QTimer::timeout, this, &ConnectivityApiServerDialogWidget::refresh);
    ticker->start();
    refresh();
}

void ConnectivityApiServerDialogWidget::refresh()
{
    // Both statuses are read fresh on each call; a missing one shows as 'Inconnue' in the lines
    // below.
    const std::optional<ApiServerHeartbeatStatus> http = m_scope.read(apiServerHeartbeatProvider())->value();
    const std::optional<ApiServerWebSocketHeartbeatStatus> channel =
        m_scope.read(apiServerWebSocketHeartbeatProvider())->value();
    const QString unknown = QStringLiteral("Inconnue");
    m_state->setText(QStringLiteral("État : ") + m_service->getApiServerDisplayInfo(http).label);
    m_address->setText(QStringLiteral("Adresse IP : ") + (http ? http->serverIp : unknown));
    // The formatted time includes a relative age, which is why the ticker refreshes it even
    // without a new heartbeat.
    m_lastAnswer->setText(QStringLiteral("Dernière réponse : ") +
                          ConnectivityService::getFormattedLastHeartbeat(
                              http ? std::optional(http->lastHeartbeatTimestamp) : std::nullopt));
    m_channelState->setText(QStringLiteral("État : ") +
                            m_service->getApiServerWebSocketDisplayInfo(channel).label);
    m_channelLastAnswer->setText(QStringLiteral("Dernière réponse : ") +
                                 ConnectivityService::getFormattedLastHeartbeat(
                                     channel ? std::optional(channel->lastPongTimestamp) : std::nullopt));
    // The configured address may not be set; it then reads 'Inconnue', like a missing heartbeat.
    m_configuredAddress->setText(QStringLiteral("IP du serveur : ") + m_config->serverIp().value_or(unknown));
}
