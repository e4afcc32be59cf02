/*
 * Drives SearchServerPage through server discovery on chosen local addresses.
 * useDiscoveryAddresses re-registers the discovery repository and use case before each page is
 * built, so the page probes only those addresses with the given pacing. The first slot follows a
 * failed search to the tips screen and a failed manual IP check; the second starts a practice
 * simulator and expects discovery to end on HomePage. Each slot installs its own Navigator as root
 * and clears it at the end. Screenshots of each stage are saved to the shots folder.
 */
#include "app/injection_container.h"
#include "core/config/deployment_settings.h"
#include "core/di/service_locator.h"
#include "core/presentation/routes/navigator.h"
#include "core/services/preference_store.h"
#include "features/api_server/data/local_network_addresses.h"
#include "features/api_server/data/repositories/server_discovery_repository_impl.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/domain/usecases/discover_server_use_case.h"
#include "features/api_server/presentation/manual_server_ip_dialog.h"
#include "features/api_server/presentation/search_server_page.h"
#include "features/auth/presentation/app_support_more_menu_button.h"
#include "features/home/presentation/home_page.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_deployment_settings.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {
const QString shots = QStringLiteral("/tmp/veltaro-search");

void useDiscoveryAddresses(const QStringList &addresses, ServerDiscoveryPacing pacing)
{
    // Lazy singletons run their factory on first lookup, so this must be called before the page
    // asks for the use case; the addresses and pacing are captured by value.
    sl().registerLazySingleton<IServerDiscoveryRepository>([addresses, pacing](ServiceLocator &l) {
        return std::make_shared<ServerDiscoveryRepositoryImpl>(
            l.get<PreferenceStore>(), std::make_shared<LocalNetworkAddresses>(addresses), pacing);
    });
    sl().registerLazySingleton<DiscoverServerUseCase>([](ServiceLocator &l) {
        return std::make_shared<DiscoverServerUseCase>(l.get<IServerDiscoveryRepository>());
    });
}

void save(const QPixmap &shot, const QString &name)
{
    QDir().mkpath(shots);
    QVERIFY(shot.save(shots + u'/' + name));
}

QString text(QWidget *root, const QString &objectName)
{
    auto *label = root->findChild<QLabel *>(objectName);
    // A label that is missing, or hidden relative to root, reads as an empty string, so stale text
    // on a hidden label is never compared.
    return label && label->isVisibleTo(root) ? label->text() : QString();
}
} // namespace

class TestSearchServerPage : public QObject
{
    Q_OBJECT
private:
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();

    bool logged(const QString &message) const
    {
        // Matches whole messages only, against every entry recorded so far.
        return std::any_of(m_log->entries.cbegin(), m_log->entries.cend(),
                           [&](const auto &entry) { return entry.message == message; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(awaitTask(InjectionContainer::init(sl(), loopbackDeploymentSettings())).succeeded());
        // The same repository object stays in m_log, so the test reads exactly what the app logs.
        sl().registerSingleton<ILogRepository>(m_log);
    }

    void cleanupTestCase() { sl().reset(); }

    void nothingFoundShowsTheTipsThenAManualEntryWithBlanksFailsTheCheck()
    {
        // No simulator is started for this address and the pacing is default-constructed, so the
        // search runs its full course and fails.
        useDiscoveryAddresses({QStringLiteral("127.0.89.1")}, {});
        Navigator navigator;
        Navigator::setRoot(&navigator);
        navigator.resize(1280, 720);
        auto *page = new SearchServerPage([] { return PracticeSimProcess::sampleUserId; });
        navigator.push(page);
        static_cast<QWidget &>(navigator).show();

        // The bar's only control: the support menu.
        auto *support = page->findChild<AppSupportMoreMenuButton *>();
        QVERIFY(support);
        QCOMPARE(support->accessibleName(), QStringLiteral("Menu"));
        QStringList entries;
        for (const QAction *entry : support->menu()->actions())
            entries << entry->text();
        // The empty entry is the menu separator's text.
        QCOMPARE(entries, QStringList({"Ouvrir dossier logs", "Ouvrir dernier log",
                                       "Vérifier les mises à jour", "", "Se déconnecter"}));

        // Progress is checked while the search is still running, before it reaches its failure.
        QTRY_VERIFY_WITH_TIMEOUT(page->progressDone() >= 20, 10000);
        QVERIFY(page->isSearching());
        QCOMPARE(text(page, QStringLiteral("progressLabel")), QStringLiteral("Analyse du réseau"));
        QVERIFY(text(page, QStringLiteral("progressPercent")).endsWith(QStringLiteral(" %")));
        save(navigator.grab(), QStringLiteral("searching-progress.png"));

        // The tips are found by their shared object name; the second one must mention both kinds
        // of connection.
        QTRY_VERIFY_WITH_TIMEOUT(page->hasFailed(), 20000);
        QCOMPARE(text(page, QStringLiteral("failureTitle")), QStringLiteral("Serveur cabinet introuvable"));
        QStringList tips;
        for (QLabel *tip : page->findChildren<QLabel *>(QStringLiteral("tip")))
            tips << tip->text();
        QCOMPARE(tips.size(), 3);
        QVERIFY(tips.at(1).contains(QStringLiteral("(Wi‑Fi ou Ethernet)")));
        QVERIFY(logged(QStringLiteral("An error occurred discovering the server IP address")));
        save(navigator.grab(), QStringLiteral("not-found.png"));

        page->findChild<QPushButton *>(QStringLiteral("manualEntryButton"))->click();
        auto *dialog = page->findChild<ManualServerIpDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        // Verify stays disabled while the field is empty and becomes enabled once any text is
        // typed.
        QVERIFY(!dialog->verifyButton()->isEnabled());
        // The leading spaces are kept on purpose: the error text and the log line below must echo
        // the address exactly as typed.
        const QString typed = QStringLiteral("  127.0.89.7");
        dialog->addressField()->setText(typed);
        QVERIFY(dialog->verifyButton()->isEnabled());
        // The dialog is its own window and does not show up in the navigator's grab, so it is
        // painted centred over a dimmed copy of the window.
        QPixmap composed = navigator.grab();
        {
            QPainter painter(&composed);
            painter.fillRect(composed.rect(), QColor(0, 0, 0, 90));
            const QPixmap box = dialog->grab();
            painter.drawPixmap((composed.width() - box.width()) / 2, (composed.height() - box.height()) / 2,
                               box);
        }
        save(composed, QStringLiteral("manual-entry.png"));

        const QPointer<ManualServerIpDialog> watched(dialog);
        dialog->verifyButton()->click();
        // Both outcomes are accepted, the dialog being deleted or just hidden.
        QTRY_VERIFY_WITH_TIMEOUT(!watched || !watched->isVisible(), 10000);
        QTRY_VERIFY(!page->isChecking());
        QCOMPARE(text(page, QStringLiteral("failureTitle")), QStringLiteral("Impossible de se connecter"));
        const QString error = text(page, QStringLiteral("errorText"));
        QVERIFY2(error.startsWith(QStringLiteral("Erreur lors de la vérification de l'adresse IP ") + typed +
                                  QStringLiteral(":\n")),
                 qPrintable(error));
        // The length check means the underlying cause follows the colon and newline, not just the
        // prefix.
        QVERIFY(error.size() > 60);
        QVERIFY(logged(QStringLiteral("An error occurred checking the server IP address (%1)").arg(typed)));
        // A failed check must leave no server IP configured.
        QVERIFY(!sl().get<ApiServerConfig>()->serverIp());
        save(navigator.grab(), QStringLiteral("check-failure.png"));
        Navigator::setRoot(nullptr);
    }

    void aServerOnTheNetworkIsFoundAndTheHomeScreenReplacesTheSearch()
    {
        // The simulator is started on a loopback prefix, and the test stops early with the
        // simulator's error text if it failed to start.
        PracticeSimProcess sim(PracticeSimProcess::Seed::sample, QStringLiteral("127.0.88"));
        QVERIFY2(sim.isRunning(), qPrintable(sim.errorText()));
        // A single address to probe, with pacing values passed to ServerDiscoveryRepositoryImpl.
        useDiscoveryAddresses({QStringLiteral("127.0.88.1")}, {20, 20ms, 20ms});
        Navigator navigator;
        Navigator::setRoot(&navigator);
        const QString userId = QStringLiteral("nouveau-cabinet@veltaro.test");
        navigator.push(new SearchServerPage([userId] { return userId; }));

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HomePage *>(navigator.currentPage()), 20000);
        // Depth 1 means the home page replaced the search page instead of being pushed over it.
        QCOMPARE(navigator.depth(), 1);
        QCOMPARE(qobject_cast<HomePage *>(navigator.currentPage())->userId(), userId);
        // The configured IP must be the simulator's own address, which proves discovery found it.
        QCOMPARE(sl().get<ApiServerConfig>()->serverIp(), std::optional<QString>(sim.address()));
        QVERIFY(!logged(QStringLiteral("Error initializing user after server configuration")));
        // The simulator's request log must show a request for the new user, polled because it may
        // arrive after the home page appears.
        QTRY_VERIFY2(sim.requestLog().contains(QStringLiteral("nouveau-cabinet")),
                     qPrintable(sim.requestLog()));
        Navigator::setRoot(nullptr);
    }
};

VELTARO_TEST_MAIN(TestSearchServerPage)
#include "test_search_server_page.moc"
