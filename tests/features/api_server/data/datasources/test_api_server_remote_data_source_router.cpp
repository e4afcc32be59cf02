/*
 * Tests ApiServerRemoteDataSourceRouter, which sends each call either to a live data source backed
 * by the practice simulator or to a demo data source. The choice follows the AppSessionConfig data
 * mode at the moment of each call. initTestCase builds shared state for both tests: the simulator,
 * a live source with no interceptors, a demo source reset to its seed, and one patient Dupont
 * created through the router. The tests switch the mode and the server address, then set live mode
 * and the simulator address back at the end.
 */
#include "core/config/app_session_config.h"
#include "core/http/http_client.h"
#include "core/services/device_id_service.h"
#include "core/services/preference_store.h"
#include "features/api_server/data/datasources/api_server_demo_data_source_impl.h"
#include "features/api_server/data/datasources/api_server_remote_data_source_impl.h"
#include "features/api_server/data/datasources/api_server_remote_data_source_router.h"
#include "features/api_server/domain/api_server_config.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"

#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// One user for every call; the live patient created in initTestCase belongs to it.
const QString userId = QStringLiteral("dr.martin@example.com");

// Keeps the patients' order, so comparisons also check the order the source returned.
QStringList lastNames(const QList<PatientModel> &patients)
{
    QStringList names;
    for (const PatientModel &patient : patients)
        names << patient.lastName;
    return names;
}

} // namespace

// The router between the practice simulator and the demo sample.
class TestApiServerRemoteDataSourceRouter : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    std::unique_ptr<PracticeSimProcess> m_sim;
    std::shared_ptr<AppSessionConfig> m_session;
    std::shared_ptr<ApiServerConfig> m_config;
    std::shared_ptr<ApiServerDemoDataSourceImpl> m_demo;
    std::unique_ptr<ApiServerRemoteDataSourceRouter> m_router;

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<PracticeSimProcess>();
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        m_session = std::make_shared<AppSessionConfig>();
        m_config = std::make_shared<ApiServerConfig>();
        m_config->setServerIp(m_sim->address());
        auto live = std::make_shared<ApiServerRemoteDataSourceImpl>(
            std::make_shared<HttpClient>(HttpTimeouts{2s, 6s, 6s},
                                         std::vector<std::shared_ptr<HttpInterceptor>>{}),
            m_config, std::make_shared<RecordingLogRepository>(),
            std::make_shared<DeviceIdService>(
                PreferenceStore::openFile(m_folder.filePath(QStringLiteral("preferences.ini")))));
        m_demo = std::make_shared<ApiServerDemoDataSourceImpl>();
        QVERIFY(awaitTask(m_demo->resetToSeed()).succeeded());
        // The router reads the mode from the shared session on each call, so later setDataMode
        // calls take effect without rebuilding it.
        m_router = std::make_unique<ApiServerRemoteDataSourceRouter>(m_session, live, m_demo);

        QVERIFY(awaitTask(m_router->initUser(userId)).succeeded());
        // This is the Dupont that the live-mode checks later expect to find as the only live
        // patient.
        QVERIFY(awaitTask(m_router->createPatient(QStringLiteral("Jeanne"), QStringLiteral("Dupont"), userId))
                    .succeeded());
    }

    // Switching modes between calls changes where the next call goes, and writes made in demo mode
    // do not reach the server.
    void eachCallGoesWhereTheModeSaysAtThatCall()
    {
        m_session->setDataMode(AppDataMode::live);
        QCOMPARE(lastNames(*awaitTask(m_router->getPatients(userId)).value),
                 QStringList{QStringLiteral("Dupont")});
        QVERIFY(m_router->getRawUrl(QStringLiteral("m.jpg"), QStringLiteral("p"), userId)
                    .startsWith(QStringLiteral("http://%1:32768/api/users/").arg(m_sim->address())));

        m_session->setDataMode(AppDataMode::demo);
        QCOMPARE(lastNames(*awaitTask(m_router->getPatients(userId)).value),
                 (QStringList{QStringLiteral("Martin"), QStringLiteral("Roux"), QStringLiteral("Moreau")}));
        // Photo count of the demo seed data.
        QCOMPARE(awaitTask(m_router->getUserStats(userId)).value->photosCount, 33);
        QCOMPARE(m_router->getRawUrl(QStringLiteral("m.jpg"), QStringLiteral("p"), userId),
                 QStringLiteral("demo://media/m.jpg/raw"));
        // Changes in demo stay in the sample.
        QVERIFY(awaitTask(m_router->createPatient(QStringLiteral("Léa"), QStringLiteral("Petit"), userId))
                    .succeeded());
        // Read straight from the demo source: three seed patients plus Léa.
        QCOMPARE(awaitTask(m_demo->getPatients(userId)).value->size(), 4);

        m_session->setDataMode(AppDataMode::live);
        QCOMPARE(lastNames(*awaitTask(m_router->getPatients(userId)).value),
                 QStringList{QStringLiteral("Dupont")});
    }

    // A live request already under way when the demo starts must still complete against the
    // simulator, even though the mode and the server address change mid-flight.
    void aLiveCallRunningWhenTheDemoStartsFinishesOnTheServer()
    {
        m_session->setDataMode(AppDataMode::live);
        m_config->setServerIp(m_sim->address());
        // Holds the next matching GET for 1500 ms, once.
        QVERIFY(m_sim->control(
            QStringLiteral("/sim/delay"),
            {{QStringLiteral("method"), QStringLiteral("GET")},
             {QStringLiteral("pathPrefix"), QStringLiteral("/api/users/dr.martin@example.com/patients")},
             {QStringLiteral("ms"), 1500},
             {QStringLiteral("times"), 1}}));

        const auto live = std::make_shared<TaskOutcome<QList<PatientModel>>>();
        auto running = detail::captureInto(m_router->getPatients(userId), live);
        // 200 ms is well inside the 1500 ms delay, so the live call must still be pending.
        QTest::qWait(200);
        QVERIFY(!live->finished);

        // What entering the demo does to the configuration, while the server is still answering.
        m_session->setDataMode(AppDataMode::demo);
        // The server address is overwritten while the live request is still in flight.
        m_config->setServerIp(QStringLiteral("demo"));
        const auto demo = awaitTask(m_router->getPatients(userId));
        QVERIFY(demo.succeeded());
        QCOMPARE(demo.value->first().lastName, QStringLiteral("Martin"));
        QVERIFY(!live->finished);

        // The delayed reply still brings the live Dupont, not demo data.
        QTRY_VERIFY_WITH_TIMEOUT(live->finished, 10000);
        QVERIFY(live->succeeded());
        QCOMPARE(lastNames(*live->value), QStringList{QStringLiteral("Dupont")});

        // Restores the live mode and the simulator address so later tests start from the same
        // state.
        m_session->setDataMode(AppDataMode::live);
        m_config->setServerIp(m_sim->address());
    }
};

VELTARO_TEST_MAIN(TestApiServerRemoteDataSourceRouter)
#include "test_api_server_remote_data_source_router.moc"
