/*
 * Checks how DemoModeSessionService enters and leaves demo mode, using real config, channel and
 * demo data source objects wired by hand. A fake auth repository stands in for sign-in, and its
 * sign-out takes 50 ms. Entering switches the data mode to demo, points the server config at the
 * demo host, clears the current user and reseeds the sample. Leaving clears the address, returns
 * to live mode, closes the channel and waits for the sign-out. A second test gives the data source
 * a seed builder that cannot find its pictures, and checks that entering fails without touching
 * the mode or the address.
 */
#include "core/config/app_session_config.h"
#include "core/utils/app_exception.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/api_server/application/demo_mode_session_service.h"
#include "features/api_server/data/datasources/api_server_demo_data_source_impl.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/auth/domain/get_forced_user_id_use_case.h"
#include "features/auth/domain/i_auth_repository.h"
#include "features/auth/domain/logout_use_case.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"

#include <QCoroTimer>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

const QString signedInEmail = QStringLiteral("dr.martin@example.com");

// A signed-in account whose sign-out takes a moment, as the cloud's does.
class SlowSignOutRepository final : public IAuthRepository
{
public:
    // Counts completed sign-outs. The test reads it right after leaveDemoMode returns, to show
    // that the service awaited the slow sign-out rather than only starting it.
    int signOuts = 0;
    bool signedIn = true;

    QCoro::Task<> login(QString, QString) override { co_return; }
    QCoro::Task<bool> loginWithSavedToken() override { co_return false; }
    // The sleep makes sign-out finish only after a suspension, so the counter and the flag change
    // only if the caller co_awaits the task to its end.
    QCoro::Task<> logout() override
    {
        co_await QCoro::sleepFor(50ms);
        ++signOuts;
        signedIn = false;
    }
    // Both the uid and the email are the signed-in address while signedIn holds, and nullopt after
    // logout.
    std::optional<QString> getCurrentUserUid() const override { return email(); }
    std::optional<QString> getCurrentUserEmail() const override { return email(); }

private:
    std::optional<QString> email() const { return signedIn ? std::optional(signedInEmail) : std::nullopt; }
};

// Members are initialised in declaration order, so mode, server, currentUser and repository exist
// before currentId and channel use them. demo and service are set in the constructor because they
// need the seed builder and the other members.
struct Session
{
    std::shared_ptr<AppSessionConfig> mode = std::make_shared<AppSessionConfig>();
    std::shared_ptr<ApiServerConfig> server = std::make_shared<ApiServerConfig>();
    std::shared_ptr<ApiServerDemoDataSourceImpl> demo;
    std::shared_ptr<CurrentUserService> currentUser = std::make_shared<CurrentUserService>();
    std::shared_ptr<SlowSignOutRepository> repository = std::make_shared<SlowSignOutRepository>();
    std::shared_ptr<GetCurrentIdUseCase> currentId = std::make_shared<GetCurrentIdUseCase>(
        mode, std::make_shared<GetForcedUserIdUseCase>(false, nullptr), currentUser, repository);
    std::shared_ptr<ApiServerWebSocketService> channel = std::make_shared<ApiServerWebSocketService>(
        server, mode, currentId, std::make_shared<RecordingLogRepository>());
    DemoModeSessionService service;

    explicit Session(ApiServerDemoDataSourceImpl::SeedBuilder seed = {})
        : demo(std::make_shared<ApiServerDemoDataSourceImpl>(std::move(seed)))
        , service(mode, server, demo, currentUser, std::make_shared<LogoutUseCase>(repository, currentUser),
                  channel)
    {
        // Every session starts signed in, so the test can see that entering the demo empties the
        // current user id.
        currentUser->setCurrentUserId(signedInEmail);
    }

    // Awaits the demo store's patient list for an empty user id and returns its length.
    qsizetype demoPatientCount() { return awaitTask(demo->getPatients(QString())).value->size(); }
};

} // namespace

class TestDemoModeSessionService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enteringSwitchesToTheFreshSampleAndLeavingSignsOut()
    {
        Session session;
        // Counts dataModeChanged signals: one is expected on entry and one on exit.
        QSignalSpy modes(session.mode.get(), &AppSessionConfig::dataModeChanged);

        QVERIFY(awaitTask(session.service.enterDemoMode()).succeeded());
        QCOMPARE(session.currentUser->currentUserId(), QString());
        QCOMPARE(session.mode->dataMode(), AppDataMode::demo);
        QCOMPARE(session.server->serverIp(), std::optional(QStringLiteral("demo")));
        QCOMPARE(session.server->getBaseUrl(), QStringLiteral("http://demo:32768"));
        // In demo mode the current id comes from the fixed demo id, not from the signed-in user.
        QCOMPARE(session.currentId->execute(), GetCurrentIdUseCase::demoUserId);
        QCOMPARE(session.demoPatientCount(), 3);
        // The demo has no server to listen to: its channel counts as open without a socket.
        QVERIFY(awaitTask(session.channel->connect()).succeeded());
        QVERIFY(session.channel->state().isConnected());
        QCOMPARE(session.channel->channelTarget(), std::nullopt);

        // Adds a fourth patient, so the later counts can show when the sample is reseeded and when
        // it is not.
        QVERIFY(awaitTask(session.demo->createPatient(QStringLiteral("Léa"), QStringLiteral("Petit"), {}))
                    .succeeded());
        QVERIFY(awaitTask(session.service.leaveDemoMode()).succeeded());
        QCOMPARE(session.server->serverIp(), std::nullopt);
        QCOMPARE(session.mode->dataMode(), AppDataMode::live);
        QCOMPARE(session.channel->state(), WebSocketConnectionState::disconnected());
        // The sign-out was waited for.
        QCOMPARE(session.repository->signOuts, 1);
        QVERIFY(!session.repository->signedIn);
        // Two changes in all: live to demo, then demo to live.
        QCOMPARE(modes.count(), 2);
        // The sample stays as the visitor left it until the demo is entered again.
        QCOMPARE(session.demoPatientCount(), 4);

        // Entering again rebuilds the sample, so the added patient is gone and the count is back
        // to 3.
        QVERIFY(awaitTask(session.service.enterDemoMode()).succeeded());
        QCOMPARE(session.demoPatientCount(), 3);
        QCOMPARE(session.mode->dataMode(), AppDataMode::demo);
    }

    void aSampleThatCannotBeBuiltLeavesTheClientLive()
    {
        // Seed builder that points at a folder without the bundled pictures, so building the seed
        // throws.
        Session session([] {
            return ApiServerDemoSeed(QDateTime::currentDateTime(),
                                     QStringLiteral("/nonexistent-demo-assets/"));
        });

        const auto entered = awaitTask(session.service.enterDemoMode());
        const auto failure = entered.failureAs<AppException>();
        QVERIFY(failure);
        // The message names the first picture the seed needs and could not read.
        QVERIFY2(failure->message().contains(QStringLiteral("claire_v1_02.jpg")),
                 qPrintable(failure->message()));
        QCOMPARE(session.mode->dataMode(), AppDataMode::live);
        QCOMPARE(session.server->serverIp(), std::nullopt);
        // 0 because the source was never seeded: the failed build left its store as empty as it
        // started.
        QCOMPARE(session.demoPatientCount(), 0);
    }
};

VELTARO_TEST_MAIN(TestDemoModeSessionService)
#include "test_demo_mode_session_service.moc"
