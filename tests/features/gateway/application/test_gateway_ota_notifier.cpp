// The update status holder of the gateway's software as the media sync and the screens use it,
// against the practice simulator's cloud and gateway: the import gate, the hourly check, and an
// installation that waits for the running sync pass.

#include "app/injection_container.h"
#include "core/di/service_locator.h"
#include "features/gateway/application/providers/gateway_ota_notifier.h"
#include "support/await_task.h"
#include "support/gateway_ota_peers.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_deployment_settings.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Each test starts from a reset simulated gateway and a new notifier whose clock is the field
// m_now, so a test moves time by assigning m_now instead of waiting.
class TestGatewayOtaNotifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The peers start once for the whole class, and a start that fails stops every test with the
    // peers' own error text.
    void initTestCase() { QVERIFY2(m_peers.start(), qPrintable(m_peers.errorText())); }
    void init()
    {
        // Resetting the simulated gateway first keeps a version or a script count set by an
        // earlier test from leaking into this one.
        QVERIFY(m_peers.sim().control(u"/sim/gateway/reset"_s, {}));
        m_now = QDateTime(QDate(2025, 6, 2), QTime(9, 0));
        // The notifier gets the service built with the peers' quick timings, the peers' heartbeat
        // and a clock lambda returning m_now, so a later assignment to m_now changes what the
        // notifier reads as the current time.
        m_notifier = std::make_shared<GatewayOtaNotifier>(m_peers.service(GatewayOtaPeers::quickTimings()),
                                                          m_peers.heartbeat, [this] { return m_now; });
        m_statuses.clear();
        // Every changed signal appends the status at that moment, so m_statuses holds the full
        // sequence of published statuses in order, and tests compare or clear it.
        connect(m_notifier.get(), &StateHolder::changed, this,
                [this] { m_statuses.append(m_notifier->state().status()); });
    }
    // Dropping the notifier here also drops its connections to this object before init builds the
    // next one.
    void cleanup() { m_notifier.reset(); }

    // The media sync asks the update gate interface and the screens ask for the concrete notifier;
    // both must resolve to one object, or imports would follow a state the screens never show.
    void theRegistryGivesTheMediaSyncTheSameHolder()
    {
        ServiceLocator locator;
        QVERIFY(awaitTask(InjectionContainer::init(locator, loopbackDeploymentSettings())).succeeded());
        QCOMPARE(locator.get<IGatewayUpdateGate>().get(),
                 static_cast<IGatewayUpdateGate *>(locator.get<GatewayOtaNotifier>().get()));
    }

    // handleTick returns true when imports must wait. Here the release 301 asks for at least 201
    // and the gateway first reports 250.
    void importsFollowTheMinimumOfTheLastSuccessfulCheck()
    {
        QVERIFY(m_peers.publishReleases({GatewayOtaPeers::release(u"301"_s, u"201"_s, u"Corrections"_s)}));
        m_peers.setHeartbeatVersion(u"250"_s);
        // The first pass with a version starts the automatic check and imports meanwhile.
        QVERIFY(!m_notifier->handleTick(u"250"_s));
        // The check runs asynchronously, so the test polls until 250, below 301, turns into
        // updateAvailable.
        QVERIFY(waitForStatus(GatewayOtaStatus::updateAvailable));
        QCOMPARE(m_statuses.first(), GatewayOtaStatus::checking);
        // The automatic check is stamped with the injected clock, here 9:00.
        QCOMPARE(m_notifier->lastAutomaticCheck(), m_now);

        // A version with a suffix is not blocked, while plain 110, below the minimum 201, is.
        QVERIFY(!m_notifier->handleTick(u"110-dev"_s));
        QVERIFY(m_notifier->handleTick(u"110"_s));
        QCOMPARE(m_notifier->state(),
                 GatewayOtaState(GatewayOtaStatus::blockedTooOld, {.latestVersionAvailable = u"301"_s,
                                                                   .minGatewayVersion = u"201"_s,
                                                                   .releaseNotes = u"Corrections"_s}));
        // A second tick with the same version must publish nothing, so listeners are not woken
        // every heartbeat.
        QSignalSpy changes(m_notifier.get(), &StateHolder::changed);
        QVERIFY(m_notifier->handleTick(u"110"_s));
        QCOMPARE(changes.size(), 0);

        // A check that fails forgets the minimum: imports go on until the next successful one.
        QVERIFY(m_peers.failCloud(u"/v1/projects"_s, 500));
        // The task itself succeeds even though the cloud answers 500; the failure shows only as
        // the error status.
        QVERIFY(awaitTask(m_notifier->checkForUpdates()).succeeded());
        QCOMPARE(m_notifier->state().status(), GatewayOtaStatus::error);
        QVERIFY(!m_notifier->handleTick(u"110"_s));
    }

    void automaticChecksRunAtMostOnceAnHour()
    {
        // The gateway already runs 116, the latest release, so every check that runs ends on
        // upToDate.
        QVERIFY(m_peers.publishReleases({GatewayOtaPeers::release(u"116"_s, u"110"_s)}));
        m_peers.setHeartbeatVersion(u"116"_s);
        const QDateTime start = m_now;
        // The lambda returns 1 when the tick started a check that reached upToDate, 0 when no
        // status changed, and -1 when the tick blocked imports or the check never reached
        // upToDate.
        const auto checksAt = [this](const QDateTime &moment) {
            m_now = moment;
            m_statuses.clear();
            const bool blocked = m_notifier->handleTick(u"116"_s);
            const bool checked = !m_statuses.isEmpty();
            return !blocked && (!checked || waitForStatus(GatewayOtaStatus::upToDate)) ? int(checked) : -1;
        };
        // At 9:00 the check runs. At 9:30 and at exactly 10:00 it does not, since more than an
        // hour must pass. At 10:00:01 it runs, and at 10:30 it does not, counting from 10:00:01.
        QCOMPARE(checksAt(start), 1);
        QCOMPARE(checksAt(start.addSecs(30 * 60)), 0);
        QCOMPARE(checksAt(start.addSecs(60 * 60)), 0);
        QCOMPARE(checksAt(start.addSecs(60 * 60 + 1)), 1);
        QCOMPARE(checksAt(start.addSecs(90 * 60)), 0);
    }

    void anInstallationWaitsForTheRunningSyncPass()
    {
        // Release 117 needs at least 110, and the gateway reports 116, so an installation is
        // allowed.
        QVERIFY(m_peers.publishReleases({GatewayOtaPeers::release(u"117"_s, u"110"_s, u"Corrections"_s)}));
        m_peers.setHeartbeatVersion(u"116"_s);
        // The count before the installation lets the end of the test prove exactly one script
        // arrived.
        const int before = m_peers.scriptsReceived();
        // The gateway restarts on its new software once it has the script.
        connect(m_notifier.get(), &StateHolder::changed, this, [this] {
            // The zero-delay timer changes the simulated gateway's version after this handler
            // returns, so the installation later sees 117 reported.
            if (m_notifier->state().status() == GatewayOtaStatus::installing)
                QTimer::singleShot(0, this, [this] { m_peers.setGatewayVersion(u"117"_s); });
        });

        // A check begun before the installation never publishes over it.
        QCoro::Task<> check = m_notifier->checkForUpdates();
        // A sync pass is already running when the installation is asked for, so the installation
        // must hold back until the pass ends.
        m_notifier->syncPassStarted();
        QCoro::Task<> install = m_notifier->installUpdate();
        QVERIFY(m_notifier->installInProgress());
        // The earlier check finishes while the installation waits and must not replace the
        // downloading status.
        QVERIFY(awaitTask(std::move(check)).succeeded());
        // After 400 ms the installation still waits in downloading and has sent no script.
        QTest::qWait(400);
        QCOMPARE(m_notifier->state().status(), GatewayOtaStatus::downloading);
        QCOMPARE(m_peers.scriptsReceived(), before);
        // While an installation is pending, imports are blocked even for a version that was not
        // blocked before.
        QVERIFY(m_notifier->handleTick(u"116"_s));
        QVERIFY(awaitTask(m_notifier->checkForUpdates()).succeeded());
        QCOMPARE(m_notifier->state().status(), GatewayOtaStatus::downloading);

        // Ending the sync pass is what releases the waiting installation.
        m_notifier->syncPassEnded();
        QVERIFY(awaitTask(std::move(install)).succeeded());
        // Only one checking appears: the second check, begun during the installation, published
        // nothing.
        QCOMPARE(m_statuses, (QList{GatewayOtaStatus::checking, GatewayOtaStatus::downloading,
                                    GatewayOtaStatus::installing, GatewayOtaStatus::success}));
        QCOMPARE(m_notifier->state(),
                 GatewayOtaState(GatewayOtaStatus::success, {.latestVersionAvailable = u"117"_s,
                                                             .minGatewayVersion = u"110"_s,
                                                             .releaseNotes = u"Corrections"_s}));
        QCOMPARE(m_peers.scriptsReceived(), before + 1);
        QVERIFY(!m_notifier->installInProgress());
    }

private:
    // Polls every 10 ms for up to 10 s and reports whether the status was reached, so a slow check
    // fails the comparison instead of hanging.
    bool waitForStatus(GatewayOtaStatus status)
    {
        QDeadlineTimer deadline(10000);
        while (m_notifier->state().status() != status && !deadline.hasExpired())
            QTest::qWait(10);
        return m_notifier->state().status() == status;
    }

    GatewayOtaPeers m_peers{u"127.0.143"_s};
    QDateTime m_now;
    std::shared_ptr<GatewayOtaNotifier> m_notifier;
    QList<GatewayOtaStatus> m_statuses;
};

VELTARO_TEST_MAIN(TestGatewayOtaNotifier)
#include "test_gateway_ota_notifier.moc"
