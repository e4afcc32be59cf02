// The import of camera photographs, pass by pass, against the practice simulator and its capture
// gateway: what each pass leaves on the gateway and on the practice server.

#include "core/config/app_session_config.h"
#include "core/di/service_locator.h"
#include "core/state/state_scope.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/gateway/application/gateway_heartbeat_controller.h"
#include "features/gateway/application/gateway_session_host_service.h"
#include "features/gateway/domain/i_gateway_telemetry_reporter.h"
#include "features/gateway/domain/i_gateway_update_gate.h"
#include "features/gateway/domain/repositories/i_gateway_repository.h"
#include "features/live_import/application/gateway_media_sync_application_service.h"
#include "features/media/application/media_application_service.h"
#include "features/media/application/providers/gateway_pending_media_provider.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_gateway_controls.h"
#include "support/practice_registry.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

// The simulator takes an address of this network other than .1, where its gateway listens.
const QString kNetwork = QStringLiteral("127.0.93");
// The gateway's own address within kNetwork. The simulator is started with it after --gateway, and
// the session host override is set to it, so the service under test and gatewayUrl both reach the
// same gateway.
const QString kGatewayAddress = QStringLiteral("127.0.93.1");
// The simulator's sample user. init makes it the current user before every test, and
// anotherUsersPictureStaysOnTheGatewayUntouched switches away from it and back.
const QString kUserId = PracticeSimProcess::sampleUserId;
// Upper bound in milliseconds for two waits: the patient list loading in initTestCase, and the
// mark appearing in the request log in gatewayRequests.
constexpr int kWaitMs = 10000;
// Attached but unnamed: the camera is not usable.
const QJsonObject kCameraAsleep{{"name", QJsonValue::Null}};
// Gives the camera a name again, which ends kCameraAsleep. It lifts the outage in the "camera
// asleep" row and lets pictures left by pictureTakenWhileTheCameraSleeps finish.
const QJsonObject kCameraAwake{{"name", QStringLiteral("IOC-2 intra-oral camera")}};

// An update gate whose answers each test sets by hand. It records what the service tells it: the
// version at each tick, how many passes were running then, and how many passes ended. init builds
// a new one for every test, so the counts start at zero.
class TestUpdateGate final : public IGatewayUpdateGate
{
public:
    // Returned by installInProgress. The "installation in progress" row sets it and expects a pass
    // to send no gateway request at all.
    bool installing = false;
    // The answer handleTick gives. When true, a pass is expected to stop after GET /gateway/info
    // and log that media sync is blocked.
    bool outdated = false;
    QStringList versions;
    // Goes up on syncPassStarted and down on syncPassEnded, so it is back to 0 after a pass only
    // when every start was matched by an end.
    int runningPasses = 0;
    int passesEnded = 0;
    // How many passes were running at each tick.
    QList<int> runningAtTicks;

    bool installInProgress() const override { return installing; }
    // Records the version and the current count of running passes before answering. A test can
    // then see which version the service passed on, and whether the tick came inside a started
    // pass (a count of 1) or outside one (0).
    bool handleTick(const QString &version) override
    {
        versions.append(version);
        runningAtTicks.append(runningPasses);
        return outdated;
    }
    void syncPassStarted() override { ++runningPasses; }
    void syncPassEnded() override
    {
        --runningPasses;
        ++passesEnded;
    }
};

// Keeps every gateway info handed to it. The first test expects two reports after its two passes
// with a patient open.
class TestTelemetryReporter final : public IGatewayTelemetryReporter
{
public:
    QList<GatewayInfoEntity> reported;
    void reportIfNeeded(const GatewayInfoEntity &info) override { reported.append(info); }
};

} // namespace

// Each private slot is one test against a live simulator. init resets the practice simulator, the
// gateway and the session, and rebuilds the service, so no test relies on what an earlier one left
// behind.
class TestGatewayMediaSyncApplicationService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase() { sl().reset(); }

    void baselineIsReleasedAndNewPicturesReachTheOpenPatientOldestFirst();
    void releaseRouteIsTriedAgainOnlyAfterAVersionChange();
    void unsupportedFilesAreReleasedAndAJpegWithoutExtensionGetsOne();
    void aFileRefusedByTheServerIsReleasedAndTheNextOneImported();
    void aPictureTakenWhileDownloadsWereImpossibleIsImportedLater_data();
    void aPictureTakenWhileDownloadsWereImpossibleIsImportedLater();
    void aPictureFinishesUnderItsPatientWhoeverIsOpenedMeanwhile();
    void anotherUsersPictureStaysOnTheGatewayUntouched();
    void anUploadedPictureWhoseDeletionFailedIsOnlyDeletedAgain();
    void nothingReachesTheGatewayInDemoModeOrWhileUpdatesBlock_data();
    void nothingReachesTheGatewayInDemoModeOrWhileUpdatesBlock();

private:
    using Answer = PracticeGatewayControls::Answer;

    // Sends one HTTP request through the shared controls. Callers here only look at the status of
    // the Answer.
    Answer call(const QByteArray &method, const QString &url, const QJsonObject &body = {})
    {
        return m_controls->call(method, url, body);
    }
    QString practiceUrl(const QString &path) const
    {
        // The practice server listens on port 32768 at whatever address the simulator took within
        // kNetwork; the gateway URLs below use the fixed kGatewayAddress instead.
        return QStringLiteral("http://%1:32768%2").arg(m_sim->address(), path);
    }
    QString gatewayUrl(const QString &path) const
    {
        return QStringLiteral("http://%1:5001%2").arg(kGatewayAddress, path);
    }
    // Posts to the simulator's /sim/gateway/<route> control on the practice side. It counts as
    // done only on status 200. The routes used are camera, release-route, device and reset.
    bool gatewayControl(const QString &route, const QJsonObject &body)
    {
        return call("POST", practiceUrl(QStringLiteral("/sim/gateway/") + route), body).status == 200;
    }
    // The camera takes pictures; their paths.
    QStringList takePictures(const QJsonObject &body = {}) { return m_controls->takePictures(body); }
    // The first picture's path, or an empty string when none came back, since value(0) on an empty
    // list gives a default QString.
    QString takePicture(const QJsonObject &body = {}) { return takePictures(body).value(0); }
    // Paths still held by the gateway. An empty list shows that every file was either deleted
    // after upload or released.
    QStringList gatewayFiles() { return m_controls->gatewayFiles(); }
    // The ids (uploaded names) of the patient's pictures on the practice server, with their types.
    QMap<QString, QString> serverMedia(const PatientEntity &patient)
    {
        return m_controls->serverMedia(patient.id());
    }
    // "METHOD target" of each gateway request since the test began, control routes left out.
    QStringList gatewayRequests();
    // Counts the uploads to this patient since the test began that the server answered with 200.
    int uploadsTo(const PatientEntity &patient);

    // Runs one execute of the service on the shared scope and waits for it to finish. It is true
    // only if the task succeeded.
    bool pass() { return awaitTask(m_service->execute(*m_scope)).succeeded(); }
    // Opens the patient, lets a pass begin its live ingest, then takes a picture that the next pass
    // gives to the patient without downloading it; empty when a step failed.
    QString pictureTakenWhileTheCameraSleeps(const PatientEntity &patient)
    {
        open(patient);
        if (!pass() || !gatewayControl(QStringLiteral("camera"), kCameraAsleep))
            return {};
        const QString picture = takePicture();
        // The second pass sees the picture while the camera is unnamed, so the picture stays on
        // the gateway, pending for the patient. The caller wakes the camera with kCameraAwake so
        // that a later pass can finish it.
        return pass() ? picture : QString();
    }
    void open(const PatientEntity &patient)
    {
        sl().get<PatientCurrentController>()->setCurrentPatient(patient, *m_scope);
    }
    bool logged(const QString &message) const;
    // The holder of the patient's gateway pending media, read by patient id. The keys of its value
    // are picture paths not yet finished, and its changed signal lets a test watch them come and
    // go during a pass.
    std::shared_ptr<GatewayPendingMediaHolder> pending(const PatientEntity &patient)
    {
        return m_scope->read(gatewayPendingMediaProvider(), patient.id());
    }

    // The simulator process shared by all tests. initTestCase starts it with its gateway on
    // kGatewayAddress.
    std::unique_ptr<PracticeSimProcess> m_sim;
    std::unique_ptr<PracticeGatewayControls> m_controls;
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    // A fresh log for every test, given to the service in init. logged and the line-order checks
    // read only this log.
    std::shared_ptr<RecordingLogRepository> m_gatewayLog;
    std::shared_ptr<TestUpdateGate> m_gate;
    std::shared_ptr<TestTelemetryReporter> m_telemetry;
    std::shared_ptr<GatewayMediaSyncApplicationService> m_service;
    // Owned by the service locator. The test only borrows it for reads and for each pass.
    StateScope *m_scope = nullptr;
    QList<PatientEntity> m_patients;
    // Length of the simulator's request log at the end of init. gatewayRequests and uploadsTo only
    // look at what follows it.
    qsizetype m_logStart = 0;
    // Numbers each mark, so that a mark left by an earlier call can never satisfy a later wait.
    int m_marks = 0;
};

// Starts the simulator with its gateway, fills the practice registry and points the gateway
// session host at kGatewayAddress. It then waits for the patient list, because the tests use
// patients 0 and 1.
void TestGatewayMediaSyncApplicationService::initTestCase()
{
    m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample, kNetwork,
                                                 QStringList{QStringLiteral("--gateway"), kGatewayAddress});
    QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
    m_controls = std::make_unique<PracticeGatewayControls>(*m_sim, kGatewayAddress, kUserId);
    QVERIFY(fillPracticeRegistry(*m_sim, m_log));
    sl().get<GatewaySessionHostService>()->setHostOverride(kGatewayAddress);
    m_scope = sl().get<StateScope>().get();
    const auto patients = m_scope->read(patientListNotifierProvider());
    // QTRY polls while processing events, so the list can finish loading within kWaitMs.
    QTRY_VERIFY_WITH_TIMEOUT(!patients->state().isLoading(), kWaitMs);
    m_patients = patients->state().valueOr({});
    QVERIFY(m_patients.size() >= 2);
}

void TestGatewayMediaSyncApplicationService::init()
{
    // Three separate resets: the practice simulator, the gateway simulator itself (which answers
    // 204 rather than 200), and the gateway state behind the practice-side controls.
    QVERIFY(m_sim->control(QStringLiteral("/sim/reset"), {}));
    QCOMPARE(call("POST", gatewayUrl(QStringLiteral("/sim/reset"))).status, 204);
    QVERIFY(gatewayControl(QStringLiteral("reset"), {}));
    sl().get<AppSessionConfig>()->setDataMode(AppDataMode::live);
    sl().get<CurrentUserService>()->setCurrentUserId(kUserId);
    sl().get<PatientCurrentController>()->resetCurrentPatient(*m_scope);
    // A new log, gate, telemetry and service for every test, so logged lines, gate counts and
    // anything the service remembers between passes do not carry over.
    m_gatewayLog = std::make_shared<RecordingLogRepository>();
    m_gate = std::make_shared<TestUpdateGate>();
    m_telemetry = std::make_shared<TestTelemetryReporter>();
    m_service = std::make_shared<GatewayMediaSyncApplicationService>(
        GatewayMediaSyncApplicationService::Collaborators{.session = sl().get<AppSessionConfig>(),
                                                          .updateGate = m_gate,
                                                          .currentId = sl().get<GetCurrentIdUseCase>(),
                                                          .gateway = sl().get<IGatewayRepository>(),
                                                          .heartbeat = sl().get<GatewayHeartbeatController>(),
                                                          .telemetry = m_telemetry,
                                                          .currentPatient =
                                                              sl().get<PatientCurrentController>(),
                                                          .serverConfig = sl().get<ApiServerConfig>(),
                                                          .server = sl().get<IApiServerRepository>(),
                                                          .media = sl().get<MediaApplicationService>(),
                                                          .log = m_gatewayLog});
    gatewayRequests(); // lets the lines of earlier tests arrive
    // Taken after gatewayRequests has waited for the log, so lines from earlier tests fall before
    // this offset and are not counted.
    m_logStart = m_sim->requestLog().size();
}

// Sends a request carrying a fresh mark to the gateway and polls every 10 ms, up to kWaitMs, until
// the mark shows in the simulator log. It then parses the gateway lines after m_logStart. If the
// deadline passes, it works on whatever log is there.
QStringList TestGatewayMediaSyncApplicationService::gatewayRequests()
{
    // The simulator writes its lines in the order it answers: once the mark is there, so is
    // every line before it.
    const QString mark = QStringLiteral("mark=%1").arg(++m_marks);
    call("GET", gatewayUrl(QStringLiteral("/sim/gateway/state?") + mark));
    QDeadlineTimer deadline(kWaitMs);
    while (!m_sim->requestLog().contains(mark) && !deadline.hasExpired())
        QTest::qWait(10);
    // Matches lines holding " gateway METHOD /target STATUS ". For example, " gateway GET
    // /camera/files 200 " gives "GET /camera/files". The mark request is under /sim/ and is
    // dropped together with the other control routes.
    static const QRegularExpression line(QStringLiteral(" gateway ([A-Z]+) (/\\S*) \\d+ "));
    QStringList requests;
    for (auto match = line.globalMatch(m_sim->requestLog().mid(m_logStart)); match.hasNext();) {
        const QRegularExpressionMatch request = match.next();
        if (!request.captured(2).startsWith(QLatin1String("/sim/")))
            requests.append(request.captured(1) + QLatin1Char(' ') + request.captured(2));
    }
    return requests;
}

// Calls gatewayRequests first, only for its wait, so every line up to now is in the log. It then
// counts POSTs to the patient's medias route (the id is escaped) that were answered with 200.
// Refusals such as 400 or 500 are not counted, and any user segment matches.
int TestGatewayMediaSyncApplicationService::uploadsTo(const PatientEntity &patient)
{
    gatewayRequests();
    const QRegularExpression upload(QStringLiteral(" POST /api/users/[^/ ]+/patients/%1/medias\\S* 200 ")
                                        .arg(QRegularExpression::escape(patient.id())));
    return int(m_sim->requestLog().mid(m_logStart).count(upload));
}

// True when any entry in this test's gateway log starts with the message, so callers may give just
// the fixed head of a line.
bool TestGatewayMediaSyncApplicationService::logged(const QString &message) const
{
    return std::any_of(
        m_gatewayLog->entries.cbegin(), m_gatewayLog->entries.cend(),
        [&](const RecordingLogRepository::Entry &entry) { return entry.message.startsWith(message); });
}

void TestGatewayMediaSyncApplicationService::baselineIsReleasedAndNewPicturesReachTheOpenPatientOldestFirst()
{
    const PatientEntity patient = m_patients.at(0);
    // The server's media before the test, so later checks can subtract what the sample data
    // already holds.
    const QMap<QString, QString> before = serverMedia(patient);
    QCOMPARE(takePictures({{"count", 3}}).size(), 3);
    // Three pictures exist before the first pass with the patient open. They are the baseline: the
    // pass removes them from the gateway and the server stays unchanged.
    open(patient);
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList());
    QCOMPARE(serverMedia(patient), before);

    // Listed newest first, imported oldest first; each stays pending until its upload is through.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // "later" is taken first but stamped 5 s ahead, and "earlier" is taken second but stamped 1 s
    // ahead. Uploading earlier first therefore shows that the order follows the timestamps, not
    // the order in which the pictures were taken.
    const QString later = takePicture({{"timestamp", now + 5000}});
    const QString earlier = takePicture({{"timestamp", now + 1000}});
    const auto pendingList = pending(patient);
    QList<QStringList> pendingSeen;
    // Records the pending keys at every change during the pass. The expected sequence is both
    // pictures, then "later" alone once "earlier" is uploaded, then none.
    connect(pendingList.get(), &StateHolder::changed, this,
            [&] { pendingSeen.append(pendingList->value().keys()); });
    QVERIFY(pass());
    QCOMPARE(pendingSeen, (QList<QStringList>{QStringList{later, earlier}, {later}, {}}));
    QCOMPARE(gatewayFiles(), QStringList());
    QStringList uploaded = serverMedia(patient).keys();
    for (const QString &id : before.keys())
        uploaded.removeOne(id);
    // Both new ids must be IMG_0004 or IMG_0005, then an underscore, 13 digits and .JPG.
    const QRegularExpression pattern(QStringLiteral("^IMG_000[45]_\\d{13}\\.JPG$"));
    QCOMPARE(uploaded.size(), 2);
    for (const QString &id : uploaded)
        QVERIFY2(pattern.match(id).hasMatch(), qPrintable(id));
    // Finds the first "Uploaded <path> as " entry, or cend when there is none.
    const auto uploadLine = [&](const QString &path) {
        return std::find_if(m_gatewayLog->entries.cbegin(), m_gatewayLog->entries.cend(),
                            [&](const auto &entry) {
                                return entry.message.startsWith(QStringLiteral("Uploaded %1 as ").arg(path));
                            });
    };
    // cend is the greatest iterator, so "earlier before later" together with "later found" also
    // proves that "earlier" was found.
    QVERIFY(uploadLine(earlier) < uploadLine(later) && uploadLine(later) != m_gatewayLog->entries.cend());
    QVERIFY(logged(QStringLiteral("Deleted %1 from camera").arg(later)));
    QVERIFY(logged(QStringLiteral("[PHOTO_TIMING] file path=%1 list_ms=").arg(earlier)));
    QCOMPARE(m_telemetry->reported.size(), 2);

    // With no patient open, everything goes, unread.
    sl().get<PatientCurrentController>()->resetCurrentPatient(*m_scope);
    QCOMPARE(takePictures({{"count", 2}}).size(), 2);
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList());
    QCOMPARE(serverMedia(patient).size(), before.size() + 2);
    QVERIFY(logged(QStringLiteral("No current patient selected")));
    // Seven pictures were taken in all, but only the two imported ones were downloaded: neither
    // the three baseline pictures nor the two taken with no patient open were read.
    QCOMPARE(gatewayRequests().filter(QStringLiteral("/camera/file/download")).size(), 2);
}

void TestGatewayMediaSyncApplicationService::releaseRouteIsTriedAgainOnlyAfterAVersionChange()
{
    // With the release route unavailable, the first pass lists, tries the release once and keeps
    // the picture. The second pass only asks for the gateway info, which is what oneRelease spells
    // out.
    QVERIFY(gatewayControl(QStringLiteral("release-route"), {{"available", false}}));
    const QString picture = takePicture();
    QVERIFY(pass());
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList{picture});
    QVERIFY(logged(QStringLiteral("Gateway RAM release route unavailable for version 116")));
    const QStringList oneRelease{QStringLiteral("GET /gateway/info"), QStringLiteral("GET /camera/files"),
                                 QStringLiteral("POST /camera/files/release"),
                                 QStringLiteral("GET /gateway/info")};
    QCOMPARE(gatewayRequests(), oneRelease);

    QVERIFY(gatewayControl(QStringLiteral("release-route"), {{"available", true}}));
    // A new version makes the service try the route again, so the release count reaches 2 and the
    // gateway empties.
    QVERIFY(gatewayControl(QStringLiteral("device"), {{"version", "117"}}));
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList());
    QCOMPARE(gatewayRequests().count(QStringLiteral("POST /camera/files/release")), 2);
}

void TestGatewayMediaSyncApplicationService::unsupportedFilesAreReleasedAndAJpegWithoutExtensionGetsOne()
{
    const PatientEntity patient = m_patients.at(0);
    const QMap<QString, QString> before = serverMedia(patient);
    open(patient);
    // A pass on an empty gateway (after the reset in init) starts the live ingest, so the three
    // pictures taken next belong to the patient.
    QVERIFY(pass());
    const QString png = takePicture({{"mimeType", "image/png"}});
    // No mime type, and a .png name: it is logged with mime=none and skipped all the same.
    const QString untypedPng = takePicture({{"mimeType", QJsonValue::Null}, {"fileName", "IMG_0100.png"}});
    // A name with no extension. It is the only file downloaded, and the checks below expect it
    // uploaded with a .jpg suffix and image/jpeg.
    const QString bare = takePicture({{"fileName", "IMG_0200"}});
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList());
    QVERIFY(logged(QStringLiteral("Skipping unsupported camera file %1 mime=image/png").arg(png)));
    QVERIFY(logged(QStringLiteral("Skipping unsupported camera file %1 mime=none").arg(untypedPng)));
    const QStringList requests = gatewayRequests();
    QCOMPARE(requests.filter(QStringLiteral("/camera/file/download")).size(), 1);
    // The two skipped files leave the gateway without being downloaded, and one release request is
    // made in the whole test.
    QCOMPARE(requests.filter(QStringLiteral("POST /camera/files/release")).size(), 1);

    QMap<QString, QString> added = serverMedia(patient);
    for (const QString &id : before.keys())
        added.remove(id);
    QCOMPARE(added.size(), 1);
    QVERIFY2(
        QRegularExpression(QStringLiteral("^IMG_0200_\\d{13}\\.jpg$")).match(added.firstKey()).hasMatch(),
        qPrintable(added.firstKey()));
    QCOMPARE(added.first(), QStringLiteral("image/jpeg"));
}

void TestGatewayMediaSyncApplicationService::aFileRefusedByTheServerIsReleasedAndTheNextOneImported()
{
    const PatientEntity patient = m_patients.at(0);
    open(patient);
    QVERIFY(pass());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Timestamps one millisecond apart put "refused" first, so the fault set up next hits it and
    // not "next".
    const QString refused = takePicture({{"timestamp", now}});
    const QString next = takePicture({{"timestamp", now + 1}});
    // The server refuses uploads to this patient with 400. The test expects only the first upload
    // to be refused, since "next" still arrives.
    QVERIFY(m_sim->control(
        QStringLiteral("/sim/fail"),
        {{"method", "POST"},
         {"pathPrefix", QStringLiteral("/api/users/%1/patients/%2/medias").arg(kUserId, patient.id())},
         {"status", 400},
         {"code", "INVALID_REQUEST"},
         {"message", "Unsupported MIME type: image/jpeg"}}));
    const auto pendingList = pending(patient);
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList());
    // Counts 1: the refused upload got a 400, and only the 200 for "next" is counted.
    QCOMPARE(uploadsTo(patient), 1);
    QVERIFY(logged(QStringLiteral("Skipping camera file rejected by the server: %1: ").arg(refused)));
    QVERIFY(logged(QStringLiteral("[PHOTO_TIMING] skip_unsupported path=%1 user=u").arg(refused)));
    QVERIFY(logged(QStringLiteral("Deleted %1 from camera").arg(next)));
    QVERIFY(pendingList->value().isEmpty());
}

void TestGatewayMediaSyncApplicationService::aPictureTakenWhileDownloadsWereImpossibleIsImportedLater_data()
{
    QTest::addColumn<QString>("outageRoute");
    QTest::addColumn<QJsonObject>("outage");
    QTest::addColumn<QString>("endRoute");
    QTest::addColumn<QJsonObject>("end");
    QTest::addColumn<QString>("logLine");
    // Each row gives the route and body that start the outage, the route and body that end it, and
    // the line expected in the log while it lasts.
    QTest::newRow("camera asleep") << QStringLiteral("/sim/gateway/camera") << kCameraAsleep
                                   << QStringLiteral("/sim/gateway/camera") << kCameraAwake
                                   << QStringLiteral("No camera detected");
    // The practice server's status check fails with 503 until the row's /sim/reset clears the
    // fault.
    QTest::newRow("server away")
        << QStringLiteral("/sim/fail")
        << QJsonObject{{"method", "GET"}, {"pathPrefix", "/api/status"}, {"status", 503}, {"times", -1}}
        << QStringLiteral("/sim/reset") << QJsonObject() << QStringLiteral("Couldn't reach API Server");
}

// The live ingest begins with the first listing, whatever the camera and the server: what shows up
// later is the patient's, even if it cannot be downloaded yet.
void TestGatewayMediaSyncApplicationService::aPictureTakenWhileDownloadsWereImpossibleIsImportedLater()
{
    QFETCH(QString, outageRoute);
    QFETCH(QJsonObject, outage);
    QFETCH(QString, endRoute);
    QFETCH(QJsonObject, end);
    QFETCH(QString, logLine);
    const PatientEntity patient = m_patients.at(1);
    const int uploads = uploadsTo(patient);
    // Taken before the patient is opened, so the first pass treats it as baseline and the final
    // check expects it never deleted as an import.
    const QString present = takePicture();
    QVERIFY(m_sim->control(outageRoute, outage));
    open(patient);
    QVERIFY(pass());
    // The first pass clears the baseline even while the outage lasts.
    QCOMPARE(gatewayFiles(), QStringList());
    const QString picture = takePicture();
    const auto pendingList = pending(patient);
    QVERIFY(pass());
    QVERIFY(logged(logLine));
    QCOMPARE(gatewayFiles(), QStringList{picture});
    // During the outage, the new picture stays on the gateway and pending for the patient, until
    // the outage ends.
    QCOMPARE(pendingList->value().keys(), QStringList{picture});

    QVERIFY(m_sim->control(endRoute, end));
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList());
    QCOMPARE(pendingList->value().keys(), QStringList());
    QCOMPARE(uploadsTo(patient), uploads + 1);
    QVERIFY(logged(QStringLiteral("Deleted %1 from camera").arg(picture)));
    QVERIFY(!logged(QStringLiteral("Deleted %1 from camera").arg(present)));
}

void TestGatewayMediaSyncApplicationService::aPictureFinishesUnderItsPatientWhoeverIsOpenedMeanwhile()
{
    const PatientEntity first = m_patients.at(0);
    const PatientEntity second = m_patients.at(1);
    const int firstUploads = uploadsTo(first);
    const int secondUploads = uploadsTo(second);
    // Between two passes: taken for the first patient, downloadable only once the second is open.
    const QString forFirst = pictureTakenWhileTheCameraSleeps(first);
    QVERIFY(!forFirst.isEmpty());
    open(second);
    QVERIFY(gatewayControl(QStringLiteral("camera"), kCameraAwake));
    // The second patient is now open, yet the picture pending since before goes to the first
    // patient.
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList());
    QCOMPARE(uploadsTo(first), firstUploads + 1);
    QCOMPARE(uploadsTo(second), secondUploads);
    QVERIFY(logged(QStringLiteral("[PHOTO_TIMING] file path=%1 ").arg(forFirst)));

    // Within a pass: the first patient is opened again once the picture is the second's.
    const QString forSecond = takePicture();
    const auto pendingList = pending(second);
    // Once forSecond is pending for the second patient, the first patient is opened in the middle
    // of the pass. The upload still goes to the second patient.
    connect(pendingList.get(), &StateHolder::changed, this, [&] {
        if (pendingList->value().contains(forSecond))
            open(first);
    });
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList());
    QCOMPARE(uploadsTo(second), secondUploads + 1);
    QCOMPARE(uploadsTo(first), firstUploads + 1);
    QVERIFY(logged(QStringLiteral("[PHOTO_TIMING] file path=%1 ").arg(forSecond)));
    // The last log line of that pass reports patient_open=false, because the patient it worked for
    // was no longer the open one.
    QVERIFY(m_gatewayLog->entries.constLast().message.contains(QStringLiteral("patient_open=false")));

    // The first patient's live ingest starts afresh: what is there now is not its.
    const QString present = takePicture();
    // Reopening the first patient starts a new live ingest. "present" is baseline: it is removed
    // from the gateway without being processed or uploaded.
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList());
    QCOMPARE(uploadsTo(first), firstUploads + 1);
    QVERIFY(!logged(QStringLiteral("Processing %1").arg(present)));
}

void TestGatewayMediaSyncApplicationService::anotherUsersPictureStaysOnTheGatewayUntouched()
{
    const PatientEntity patient = m_patients.at(0);
    const int uploads = uploadsTo(patient);
    const QString picture = pictureTakenWhileTheCameraSleeps(patient);
    QVERIFY(!picture.isEmpty());

    // Another user signs in with no patient open: the picture is neither imported nor released.
    sl().get<PatientCurrentController>()->resetCurrentPatient(*m_scope);
    sl().get<CurrentUserService>()->setCurrentUserId(QStringLiteral("autre-cabinet@veltaro.test"));
    // The picture of the first user stays. "others", taken under the other user, is also absent
    // from the gateway after the pass, without being processed.
    QVERIFY(gatewayControl(QStringLiteral("camera"), kCameraAwake));
    const QString others = takePicture();
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList{picture});
    QVERIFY(!logged(QStringLiteral("Processing %1").arg(picture)));

    // Its user back, it reaches its patient although none is open.
    sl().get<CurrentUserService>()->setCurrentUserId(kUserId);
    // With the original user back and no patient open, the pass still uploads the picture to the
    // patient it was taken for.
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList());
    QCOMPARE(uploadsTo(patient), uploads + 1);
    QVERIFY(logged(QStringLiteral("Deleted %1 from camera").arg(picture)));
    QVERIFY(!others.isEmpty() && !logged(QStringLiteral("Processing %1").arg(others)));
}

void TestGatewayMediaSyncApplicationService::anUploadedPictureWhoseDeletionFailedIsOnlyDeletedAgain()
{
    const PatientEntity patient = m_patients.at(1);
    const int uploads = uploadsTo(patient);
    open(patient);
    QVERIFY(pass());
    const QString picture = takePicture();
    // The gateway simulator fails file deletion with 500. Its own /sim/fail control answers 204.
    QCOMPARE(call("POST", gatewayUrl(QStringLiteral("/sim/fail")),
                  {{"method", "DELETE"}, {"pathPrefix", "/camera/file/delete"}, {"status", 500}})
                 .status,
             204);
    // The upload succeeds, but the failed delete ends the loop with an exception and the picture
    // stays on the gateway.
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList{picture});
    QCOMPARE(uploadsTo(patient), uploads + 1);
    QVERIFY(
        logged(QStringLiteral("Exception while looping through camera files, at file: %1: ").arg(picture)));
    QVERIFY(logged(QStringLiteral("[PHOTO_TIMING] error path=%1 ").arg(picture)));

    // The next pass only deletes: one download and no new upload in the whole test, against two
    // delete requests.
    QVERIFY(pass());
    QCOMPARE(gatewayFiles(), QStringList());
    QCOMPARE(uploadsTo(patient), uploads + 1);
    QCOMPARE(gatewayRequests().filter(QStringLiteral("/camera/file/download")).size(), 1);
    QCOMPARE(gatewayRequests().filter(QStringLiteral("DELETE /camera/file/delete")).size(), 2);
}

void TestGatewayMediaSyncApplicationService::nothingReachesTheGatewayInDemoModeOrWhileUpdatesBlock_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("requests");
    // Demo mode and an installation in progress must send nothing to the gateway; an outdated
    // gateway only lets GET /gateway/info through.
    QTest::newRow("demo mode") << QStringLiteral("demo") << QStringList();
    QTest::newRow("installation in progress") << QStringLiteral("installing") << QStringList();
    QTest::newRow("gateway too old") << QStringLiteral("outdated")
                                     << QStringList{QStringLiteral("GET /gateway/info")};
}

void TestGatewayMediaSyncApplicationService::nothingReachesTheGatewayInDemoModeOrWhileUpdatesBlock()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, requests);
    // Taken before the pass, so its staying on the gateway shows that no row imported or released
    // anything.
    const QString picture = takePicture();
    if (condition == QLatin1String("demo"))
        sl().get<AppSessionConfig>()->setDataMode(AppDataMode::demo);
    m_gate->installing = condition == QLatin1String("installing");
    m_gate->outdated = condition == QLatin1String("outdated");
    QVERIFY(pass());
    QCOMPARE(gatewayRequests(), requests);
    QCOMPARE(gatewayFiles(), QStringList{picture});
    QCOMPARE(logged(QStringLiteral("Media sync blocked due to outdated Gateway version")), m_gate->outdated);
    // Only the outdated row reaches a tick, with the version the gateway reports ("116", as in the
    // release-route test).
    QCOMPARE(m_gate->versions, m_gate->outdated ? QStringList{QStringLiteral("116")} : QStringList());
    // A pass that talks to the gateway is marked as running on the gate from start to end, so that
    // an installation can wait for it.
    QCOMPARE(m_gate->runningAtTicks, m_gate->outdated ? QList<int>{1} : QList<int>());
    QCOMPARE(m_gate->passesEnded, m_gate->outdated ? 1 : 0);
    QCOMPARE(m_gate->runningPasses, 0);
    sl().get<AppSessionConfig>()->setDataMode(AppDataMode::live);
}

VELTARO_TEST_MAIN(TestGatewayMediaSyncApplicationService)

#include "test_gateway_media_sync_application_service.moc"
