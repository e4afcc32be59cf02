/*
 * Runs ApiServerSyncManager against a practice server simulator and watches the heartbeat it
 * publishes through the state scope. The registry is filled from the simulator and the server
 * address is cleared. The heartbeat provider is read before the manager starts, so the test can
 * observe its value change. With no address the value stays empty. Once an address is set, a
 * heartbeat carrying it appears and its timestamp advances. After the simulator stops, the
 * timestamp freezes and nothing is logged.
 */
#include "core/di/service_locator.h"
#include "core/state/state_scope.h"
#include "features/api_server/application/api_server_check_heartbeat_application_service.h"
#include "features/api_server/application/api_server_sync_manager.h"
#include "features/api_server/application/providers/api_server_heartbeat_providers.h"
#include "features/api_server/domain/api_server_config.h"
#include "support/isolated_user_folders.h"
#include "support/practice_registry.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The practice server's HTTP heartbeat, against the simulator.
class TestApiServerSyncManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Resets the locator after all tests so that entries registered by fillPracticeRegistry do not
    // outlive this test case.
    void cleanupTestCase() { sl().reset(); }

    void writesTheHeartbeatEverySecondWhileTheServerAnswers()
    {
        PracticeSimProcess sim(PracticeSimProcess::Seed::empty, u"127.0.56"_s);
        QVERIFY2(sim.isRunning(), qPrintable(sim.errorText()));
        const auto log = std::make_shared<RecordingLogRepository>();
        QVERIFY(fillPracticeRegistry(sim, log));
        // Clearing the address makes the first wait run with no server to reach, so the heartbeat
        // must stay empty.
        sl().get<ApiServerConfig>()->clearServerIp();
        const auto heartbeat = sl().get<StateScope>()->read(apiServerHeartbeatProvider());

        ApiServerSyncManager manager(sl().get<ApiServerCheckHeartbeatApplicationService>(),
                                     sl().get<StateScope>());
        manager.start();
        QTest::qWait(1500);
        QCOMPARE(heartbeat->value(), std::nullopt);

        sl().get<ApiServerConfig>()->setServerIp(sim.address());
        QTRY_VERIFY_WITH_TIMEOUT(heartbeat->value().has_value(), 2500);
        QCOMPARE(heartbeat->value()->serverIp, sim.address());
        const QDateTime first = heartbeat->value()->lastHeartbeatTimestamp;
        // A later timestamp proves the manager keeps polling rather than answering once.
        QTRY_VERIFY_WITH_TIMEOUT(heartbeat->value()->lastHeartbeatTimestamp > first, 2500);

        // A silent server is never marked as failed: its last heartbeat simply ages.
        sim.stop();
        // Waiting past one period lets any answer that was in flight when the server stopped land
        // before the timestamp is sampled.
        QTest::qWait(1200);
        const QDateTime last = heartbeat->value()->lastHeartbeatTimestamp;
        QTest::qWait(1500);
        QCOMPARE(heartbeat->value()->lastHeartbeatTimestamp, last);
        // Failed requests to the stopped server are expected to leave the log empty.
        QVERIFY(log->entries.isEmpty());
        manager.stop();
    }
};

VELTARO_TEST_MAIN(TestApiServerSyncManager)
#include "test_api_server_sync_manager.moc"
