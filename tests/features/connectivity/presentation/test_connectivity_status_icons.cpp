/*
 * Tests the row of connectivity icons against state set directly in a StateScope. It checks the
 * texts, tooltips and colours that heartbeats and their age give, and the Box dialog's info lines
 * and log fetching against a loopback gateway. It also checks the server search failing on a
 * network with no server. init builds a fresh scope, gateway, log saver and icons before each test
 * and cleanup destroys them, so no test sees another's heartbeats or answers. Updates are wired
 * without a cloud through offlineUpdates.
 */
#include "core/cloud/cloud_storage_client.h"
#include "core/cloud/firestore_client.h"
#include "core/di/http_client_builders.h"
#include "core/presentation/widgets/busy_button.h"
#include "core/services/preference_store.h"
#include "core/services/process_launcher.h"
#include "core/state/state_scope.h"
#include "features/api_server/application/providers/api_server_heartbeat_providers.h"
#include "features/api_server/data/local_network_addresses.h"
#include "features/api_server/data/repositories/server_discovery_repository_impl.h"
#include "features/api_server/domain/usecases/discover_server_use_case.h"
#include "features/connectivity/application/connectivity_service.h"
#include "features/connectivity/application/gateway_log_file_saver.h"
#include "features/connectivity/application/providers/access_point_heartbeat_provider.h"
#include "features/connectivity/presentation/connectivity_status_icon.h"
#include "features/connectivity/presentation/connectivity_status_icons.h"
#include "features/connectivity/presentation/dialogs/connectivity_gateway_dialog_widget.h"
#include "features/connectivity/presentation/gateway_ota_alert_widget.h"
#include "features/gateway/application/gateway_ota_application_service.h"
#include "features/gateway/application/providers/gateway_heartbeat_provider.h"
#include "features/gateway/application/providers/gateway_ota_notifier.h"
#include "features/gateway/data/repositories/gateway_ota_repository_impl.h"
#include "features/gateway/data/repositories/gateway_repository_impl.h"
#include "features/gateway/domain/usecases/get_gateway_info_use_case.h"
#include "features/gateway/domain/usecases/get_latest_log_file_use_case.h"
#include "features/gateway/domain/usecases/get_log_files_use_case.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_gateway.h"
#include "support/recording_log_repository.h"

#include <QTemporaryDir>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {
// Address of the loopback gateway that each test's Box dialog talks to.
const QString kGatewayAddress = QStringLiteral("127.0.0.76");

// The update of the Box's software without any cloud: nothing in these tests checks for updates.
GatewayOtaDialogWidget::Collaborators offlineUpdates(StateScope &scope,
                                                     const std::shared_ptr<GatewayRepositoryImpl> &gateway,
                                                     const std::shared_ptr<IGatewayRemoteDataSource> &source)
{
    // Both cloud clients get a default CloudConfig and HTTP clients built with nullptr. The
    // release repository reads through them and through the gateway's source, with std::nullopt as
    // its last argument.
    const CloudConfig noCloud;
    auto releases = std::make_shared<GatewayOtaRepositoryImpl>(
        std::make_shared<FirestoreClient>(buildCloudHttpClient(nullptr), noCloud, nullptr),
        std::make_shared<CloudStorageClient>(buildCloudHttpClient(nullptr), noCloud, nullptr), source,
        std::nullopt);
    // The heartbeat comes from the same scope the icons read. The notifier and the row's Box
    // dialog therefore see the same gateway version.
    const auto heartbeat = scope.read(gatewayHeartbeatProvider());
    return {.notifier = std::make_shared<GatewayOtaNotifier>(
                std::make_shared<GatewayOtaApplicationService>(
                    releases, std::make_shared<GetGatewayInfoUseCase>(gateway)),
                heartbeat),
            .heartbeat = heartbeat};
}

// A Box named " Box-2 " with spaces, version 116, battery 38 and no camera. The tests expect the
// name shown trimmed as Box-2, the battery shown as 40% and the camera icon to stay red.
GatewayInfoEntity boxTwo()
{
    return GatewayInfoEntity(GatewayNodeEntity(QStringLiteral(" Box-2 "), QStringLiteral("116"), 38),
                             std::nullopt);
}
} // namespace

class TestConnectivityStatusIcons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_scope = std::make_shared<StateScope>();
        m_gateway = std::make_unique<LoopbackGateway>(kGatewayAddress);
        // One repository over the loopback gateway's source serves the latest-log use case, the
        // all-logs use case and the update wiring alike.
        const auto repository = std::make_shared<GatewayRepositoryImpl>(m_gateway->source);
        // A viewer that starts and ends at once: nothing pops up while the suite runs.
        m_saver = std::make_shared<GatewayLogFileSaver>(
            std::make_shared<ProcessLauncher>(), QStandardPaths::findExecutable(QStringLiteral("true")));
        // The search collaborators are left empty; the search widget is tested on its own below.
        m_icons = std::make_unique<ConnectivityStatusIcons>(ConnectivityStatusIcons::Collaborators{
            .scope = m_scope,
            .service = std::make_shared<ConnectivityService>(),
            .search = {},
            .logs = {.latest = std::make_shared<GetLatestLogFileUseCase>(repository),
                     .all = std::make_shared<GetLogFilesUseCase>(repository),
                     .saver = m_saver},
            .updates = offlineUpdates(*m_scope, repository, m_gateway->source),
        });
        m_icons->show();
    }
    void cleanup()
    {
        // The icons are destroyed before the gateway they were built over.
        m_icons.reset();
        m_gateway.reset();
    }

    void followsTheHeartbeatsAndTheirAge()
    {
        // The order here fixes the order of the expected names below: server, access point, Box,
        // camera.
        const QList<ConnectivityStatusIcon *> icons{m_icons->serverIcon(), m_icons->accessPointIcon(),
                                                    m_icons->gatewayIcon(), m_icons->cameraIcon()};
        QStringList names;
        for (const ConnectivityStatusIcon *icon : icons)
            names << icon->accessibleName();
        // Before any heartbeat is set, all four icons read as not connected.
        QCOMPARE(names, QStringList({"Serveur non connecté", "Point d'accès non connecté",
                                     "Box non connectée", "Appareil photo non connecté"}));
        // The update alert closes the row, hidden while there is nothing to say.
        QCOMPARE(m_icons->layout()->itemAt(m_icons->layout()->count() - 1)->widget(), m_icons->updateAlert());
        QVERIFY(m_icons->updateAlert()->isHidden());

        // A heartbeat stamped now makes the server icon connected. Its tooltip gives the status
        // and then the address on a second line.
        m_scope->read(apiServerHeartbeatProvider())
            ->set(ApiServerHeartbeatStatus{"127.0.0.1", QDateTime::currentDateTime()});
        m_scope->read(gatewayHeartbeatProvider())
            ->set(GatewayHeartbeatStatus{boxTwo(), QDateTime::currentDateTime()});
        QCOMPARE(m_icons->serverIcon()->toolTip(), QStringLiteral("Serveur connecté\n127.0.0.1"));
        // The tooltip shows the trimmed name and the battery joined by " · ". The icon's own text
        // is the battery alone.
        QCOMPARE(m_icons->gatewayIcon()->toolTip(), QStringLiteral("Box connectée\nBox-2 · 40%"));
        QCOMPARE(m_icons->gatewayIcon()->text(), QStringLiteral("40%"));
        // A Box without camera: the camera stays red while the Box is green.
        QCOMPARE(m_icons->cameraIcon()->info().colour, ConnectivityDisplayInfo::Colour::red);

        // Ageing needs no new heartbeat, only the next refresh.
        m_scope->read(accessPointHeartbeatProvider())
            ->set(AccessPointHeartbeatStatus{"127.0.0.1", QDateTime::currentDateTime().addSecs(-16)});
        m_scope->read(apiServerHeartbeatProvider())
            ->set(ApiServerHeartbeatStatus{"127.0.0.1", QDateTime::currentDateTime().addSecs(-16)});
        // A server heartbeat 16 seconds old already reads as disconnected, with its age given only
        // coarsely. An access point of the same age shows orange instead.
        QCOMPARE(m_icons->serverIcon()->toolTip(),
                 QStringLiteral("Serveur déconnecté\n(vu il y a moins d'une minute)"));
        QCOMPARE(m_icons->accessPointIcon()->info().colour, ConnectivityDisplayInfo::Colour::orange);
        DemoScreen::screenshot(m_icons.get(), QStringLiteral("connectivity_icons"));
    }

    void theBoxDialogFetchesTheLatestLogAsAHarmlessTextFile()
    {
        m_scope->read(gatewayHeartbeatProvider())
            ->set(GatewayHeartbeatStatus{boxTwo(), QDateTime::currentDateTime()});
        // The answer names a file with parent-directory steps and an .exe suffix. The test expects
        // only evil.exe.log to appear, inside the saver's folder.
        m_gateway->answerJson(
            R"({"fileName":"../../evil.exe","content":"ligne de log\n","lastModified":"2026-12-15T10:00:00Z"})");
        QTest::mouseClick(m_icons->gatewayIcon(), Qt::LeftButton);
        ConnectivityGatewayDialogWidget *dialog = nullptr;
        QVERIFY(DemoScreen::waitFor([&] {
            return (dialog = m_icons->findChild<ConnectivityGatewayDialogWidget *>()) && dialog->isVisible();
        }));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("nameLine"))->text(),
                 QStringLiteral("Nom : Box-2"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("versionLine"))->text(),
                 QStringLiteral("Version : 116"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("batteryLine"))->text(),
                 QStringLiteral("Batterie : 40%"));
        QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("checkUpdatesButton"))->accessibleName(),
                 QStringLiteral("Vérifier les mises à jour"));

        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("latestLogButton")),
                          Qt::LeftButton);
        const QString saved = QDir(m_saver->folder()).filePath(QStringLiteral("evil.exe.log"));
        QVERIFY(DemoScreen::waitFor([&] { return QFile::exists(saved); }));
        // Exactly one file is in the folder, so nothing was written outside it or under the raw
        // name.
        QVERIFY(QDir(m_saver->folder()).entryList(QDir::Files) ==
                QStringList{QStringLiteral("evil.exe.log")});
        auto *logs = dialog->findChild<ConnectivityGatewayLogsWidget *>();
        // The button's busy state ends after the save, so errorText is read only once the fetch
        // has finished.
        QVERIFY(DemoScreen::waitFor(
            [&] { return !dialog->findChild<BusyButton *>(QStringLiteral("latestLogButton"))->isBusy(); }));
        QCOMPARE(logs->errorText(), QString());

        // No files at all is said in the dialog.
        m_gateway->answerJson("[]");
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("allLogsButton")), Qt::LeftButton);
        QVERIFY(DemoScreen::waitFor(
            [&] { return logs->errorText() == QStringLiteral("Aucun fichier de log trouvé"); }));
        DemoScreen::screenshot(dialog, QStringLiteral("connectivity_gateway_dialog"));

        // A gateway that fails tells why.
        m_gateway->answerJson(R"({"message":"disque plein"})", 500);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("latestLogButton")),
                          Qt::LeftButton);
        QVERIFY(DemoScreen::waitFor([&] {
            return logs->errorText().startsWith(
                QStringLiteral("Erreur lors de la récupération du dernier log : "));
        }));
        // Closing the dialog here leaves none for cleanup.
        dialog->reject();
    }

    // No server anywhere: the search says why under its button and the dialog stays.
    void aSearchThatFindsNothingSaysWhy()
    {
        // The discovery repository keeps its preferences in this temporary folder, removed when
        // the test ends.
        QTemporaryDir folder;
        const auto log = std::make_shared<RecordingLogRepository>();
        // A network where no test runs a server, scanned quickly.
        const auto discovery = std::make_shared<ServerDiscoveryRepositoryImpl>(
            PreferenceStore::openFile(folder.filePath(QStringLiteral("preferences.ini"))),
            std::make_shared<LocalNetworkAddresses>(QStringList{QStringLiteral("127.0.203.9")}),
            ServerDiscoveryPacing{.batchSize = 254, .batchPause = std::chrono::milliseconds(0)});
        ConnectivityApiServerSearchServerWidget search(
            {.discover = std::make_shared<DiscoverServerUseCase>(discovery), .log = log});
        // The spy records any server found, and the test expects it to stay empty.
        QSignalSpy found(&search, &ConnectivityApiServerSearchServerWidget::found);
        search.show();
        QTest::mouseClick(search.findChild<QPushButton *>(QStringLiteral("searchServerButton")),
                          Qt::LeftButton);
        // The search is still running right after the click, so the button shows busy.
        QVERIFY(search.findChild<BusyButton *>()->isBusy());
        QVERIFY(DemoScreen::waitFor([&] { return !search.errorText().isEmpty(); }));
        QVERIFY(!search.findChild<BusyButton *>()->isBusy());
        // The exception's text is shown under the button as is.
        QCOMPARE(search.errorText(), QStringLiteral("Exception: Server IP could not be found"));
        QVERIFY(found.isEmpty());
        // The failure is logged once, with a fixed message distinct from the text shown.
        QCOMPARE(log->entries.size(), 1);
        QCOMPARE(log->entries.first().message,
                 QStringLiteral("An error occurred discovering the server IP address"));
    }

private:
    std::shared_ptr<StateScope> m_scope;
    std::unique_ptr<LoopbackGateway> m_gateway;
    std::shared_ptr<GatewayLogFileSaver> m_saver;
    std::unique_ptr<ConnectivityStatusIcons> m_icons;
};

VELTARO_TEST_MAIN(TestConnectivityStatusIcons)
#include "test_connectivity_status_icons.moc"
