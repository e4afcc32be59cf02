/*
 * Runs the web socket sync manager against a practice simulator process and follows one scenario,
 * step by step, through changes to the configured server address and to the current user. The
 * manager is built from collaborators taken from the service locator. The test therefore drives it
 * only by changing that shared configuration (ApiServerConfig, CurrentUserService). It watches the
 * channel service's state and target, the heartbeat provider in StateScope, and the simulator's
 * request log. The steps share one manager and depend on their order, since each one starts from
 * the connection the previous step left behind.
 */
#include "core/config/app_session_config.h"
#include "core/di/service_locator.h"
#include "core/log/i_log_repository.h"
#include "core/state/state_scope.h"
#include "features/api_server/application/api_server_web_socket_check_heartbeat_service.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/api_server/application/api_server_web_socket_sync_manager.h"
#include "features/api_server/application/providers/api_server_heartbeat_providers.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "support/isolated_user_folders.h"
#include "support/practice_registry.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a manager wired to the singletons the locator currently holds, so it sees the same
// config, channel and state scope that the test changes through sl(); the test calls start() and
// stop() on it itself.
std::unique_ptr<ApiServerWebSocketSyncManager> registryManager()
{
    return std::make_unique<ApiServerWebSocketSyncManager>(ApiServerWebSocketSyncManager::Collaborators{
        .config = sl().get<ApiServerConfig>(),
        .session = sl().get<AppSessionConfig>(),
        .currentId = sl().get<GetCurrentIdUseCase>(),
        .service = sl().get<ApiServerWebSocketService>(),
        .heartbeat = sl().get<ApiServerWebSocketCheckHeartbeatService>(),
        .scope = sl().get<StateScope>(),
        .log = sl().get<ILogRepository>(),
    });
}

// Builds the request log lines the simulator records when a socket opens and closes. The test
// matches them by substring or by count, so the user id goes in as it is, spaces included.
QString connectLine(const QString &userId)
{
    return u"WS connect userId="_s + userId;
}

QString disconnectLine(const QString &userId)
{
    return u"WS disconnect userId="_s + userId;
}

} // namespace

// The loop that keeps the channel to the current server open for the current user, against the
// practice simulator.
class TestApiServerWebSocketSyncManager : public QObject
{
    Q_OBJECT
private:
    // Log sink handed to fillPracticeRegistry; it lives as long as the test object.
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();

    // Looks the channel service up on every call instead of keeping a pointer, so it always
    // reflects what the locator holds.
    ApiServerWebSocketService &channel() { return *sl().get<ApiServerWebSocketService>(); }

private Q_SLOTS:
    // Drops every locator singleton once all test functions have run, after the manager has been
    // stopped.
    void cleanupTestCase() { sl().reset(); }

    void followsTheServerAndTheUserAndPingsEveryFiveSeconds()
    {
        PracticeSimProcess sim(PracticeSimProcess::Seed::sample, u"127.0.54"_s);
        QVERIFY2(sim.isRunning(), qPrintable(sim.errorText()));
        QVERIFY(fillPracticeRegistry(sim, m_log));
        const QString user = PracticeSimProcess::sampleUserId;
        // Clears any stored address so the first step starts with no server: the manager should
        // stay idle, and the simulator should log no connect.
        sl().get<ApiServerConfig>()->clearServerIp();

        const auto manager = registryManager();
        manager->start();
        // Gives the started manager a short moment to act before checking that, with no address,
        // nothing was opened.
        QTest::qWait(300);
        QCOMPARE(channel().state(), WebSocketConnectionState::disconnected());
        QVERIFY(!sim.requestLog().contains(u"WS connect"_s));

        // A known address is tried within one round of two seconds.
        sl().get<ApiServerConfig>()->setServerIp(sim.address());
        // 3000 ms covers one two-second round plus the time to open the socket.
        QTRY_VERIFY_WITH_TIMEOUT(channel().state().isConnected(), 3000);
        QVERIFY2(sim.requestLog().contains(connectLine(user)), qPrintable(sim.requestLog()));

        // Each pong refreshes the channel's heartbeat, one ping every five seconds.
        const auto heartbeat = sl().get<StateScope>()->read(apiServerWebSocketHeartbeatProvider());
        QTRY_VERIFY_WITH_TIMEOUT(heartbeat->value().has_value(), 7000);
        QCOMPARE(heartbeat->value()->serverIp, sim.address());
        const QDateTime firstPong = heartbeat->value()->lastPongTimestamp;
        // With a ping every five seconds the timestamp should move after about 5000 ms, so 7000 ms
        // leaves margin. The gap check then accepts 500 ms early to 1500 ms late, for example a
        // gap of 5200 ms passes and 4400 ms fails.
        QTRY_VERIFY_WITH_TIMEOUT(heartbeat->value()->lastPongTimestamp != firstPong, 7000);
        const qint64 gap = firstPong.msecsTo(heartbeat->value()->lastPongTimestamp);
        QVERIFY2(gap >= 4500 && gap <= 6500, qPrintable(QString::number(gap)));

        // Another user: the old channel goes, one opens for the new user.
        const QString other = u"autre cabinet@veltaro.test"_s;
        sl().get<CurrentUserService>()->setCurrentUserId(other);
        QTRY_VERIFY_WITH_TIMEOUT(sim.requestLog().contains(connectLine(other)), 3000);
        QTRY_VERIFY(sim.requestLog().contains(disconnectLine(user)));
        // Waits for the target to name the new user, not just for any connected state, because the
        // old channel may still report connected for a moment.
        QTRY_COMPARE(channel().channelTarget()->userId, other);
        QTRY_VERIFY(channel().state().isConnected());
        // Switches back so the remaining steps run for the sample user, whose connect and
        // disconnect lines they count.
        sl().get<CurrentUserService>()->setCurrentUserId(user);
        QTRY_VERIFY_WITH_TIMEOUT(channel().channelTarget() && channel().channelTarget()->userId == user,
                                 3000);
        QTRY_VERIFY(channel().state().isConnected());

        // The server restarts: the channel ends and comes back by itself.
        QVERIFY(sim.restart());
        // At least three connects for the sample user: the first one, the one after switching
        // back, and the one after the restart.
        QTRY_VERIFY_WITH_TIMEOUT(channel().state().isConnected() && channel().channelTarget() &&
                                     sim.requestLog().count(connectLine(user)) >= 3,
                                 6000);

        // Another server: the channel to the old one closes at once.
        PracticeSimProcess next(PracticeSimProcess::Seed::sample, u"127.0.54"_s);
        QVERIFY2(next.isRunning(), qPrintable(next.errorText()));
        // Takes a baseline count, because the earlier user switch and the restart already logged
        // disconnects for this user on this simulator.
        const qsizetype disconnectsBefore = sim.requestLog().count(disconnectLine(user));
        sl().get<ApiServerConfig>()->setServerIp(next.address());
        QTRY_VERIFY_WITH_TIMEOUT(next.requestLog().contains(connectLine(user)), 3000);
        QTRY_VERIFY(sim.requestLog().count(disconnectLine(user)) > disconnectsBefore);
        QTRY_COMPARE(channel().channelTarget()->serverIp, next.address());

        // No address any more: no channel.
        sl().get<ApiServerConfig>()->clearServerIp();
        // With the address cleared, the channel should reach disconnected within one round, and
        // the second simulator should log the close.
        QTRY_COMPARE_WITH_TIMEOUT(channel().state(), WebSocketConnectionState::disconnected(), 3000);
        QTRY_VERIFY(next.requestLog().contains(disconnectLine(user)));
        // Stops the manager before the simulators go out of scope.
        manager->stop();
    }
};

VELTARO_TEST_MAIN(TestApiServerWebSocketSyncManager)
#include "test_api_server_web_socket_sync_manager.moc"
