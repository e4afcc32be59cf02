// Faults around the import of camera photographs: whatever breaks and when, every photograph ends
// either once on the practice server under the patient it was taken for, or still on the gateway.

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

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The network for this program's simulator, with its gateway at .1. It differs from the one used
// by the application-service test.
const QString kNetwork = QStringLiteral("127.0.94");
const QString kGatewayAddress = QStringLiteral("127.0.94.1");
const QString kUserId = PracticeSimProcess::sampleUserId;
// Long enough for the fault to strike while the request is under way.
constexpr int kSlowMs = 2000;
// The fault is struck this many milliseconds after the picture turns pending. That is inside the
// kSlowMs delay put on the download or upload.
constexpr int kStrikeAfterMs = 400;

// A gate that never blocks a pass and ignores pass starts and ends.
class OpenUpdateGate final : public IGatewayUpdateGate
{
public:
    bool installInProgress() const override { return false; }
    bool handleTick(const QString &) override { return false; }
    void syncPassStarted() override {}
    void syncPassEnded() override {}
};

class SilentTelemetryReporter final : public IGatewayTelemetryReporter
{
public:
    void reportIfNeeded(const GatewayInfoEntity &) override {}
};

// Where each picture went: how many uploads of it each patient received, and whether the gateway
// still holds it.
struct Whereabouts
{
    QMap<QString, int> onServer;
    QStringList onGateway;
};

} // namespace

class TestGatewayMediaSyncFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase() { sl().reset(); }

    void aPatientClosedDuringTheDownloadStillGetsItsPicture();
    void anotherPatientOpenedDuringTheUploadGetsNothing();
    void anUploadRefusedByTheServerIsMadeAgainOnce();
    void aGatewaySwitchedOffDuringTheDownloadKeepsThePicture();
    void aDeletionFailingTwiceIsRetriedWithoutUploadingAgain();
    void aRestartedClientAfterAFailedDeletionDoesNotUploadAgain();
    void aBurstOfFiftyPicturesArrivesOnceInCaptureOrder();

private:
    bool pass() { return awaitTask(m_service->execute(*m_scope)).succeeded(); }
    // Builds a new service on the same located collaborators, so whatever the previous service
    // kept between passes is gone, as after a restart of the client.
    void newService();
    void open(const PatientEntity &patient)
    {
        sl().get<PatientCurrentController>()->setCurrentPatient(patient, *m_scope);
    }
    void close() { sl().get<PatientCurrentController>()->resetCurrentPatient(*m_scope); }
    // Opens the patient and lets a pass begin its live ingest.
    bool startLiveIngest(const PatientEntity &patient)
    {
        open(patient);
        return pass();
    }
    // Runs `strike` a little after the picture is found for the patient, while the pass goes on.
    bool passStruckOnceFound(const PatientEntity &patient, const QString &picture,
                             std::function<void()> strike);
    // Media received since the test began, by patient id.
    Whereabouts whereabouts(const QStringList &pictures);
    // Each picture once on the server, under `patient` only, and gone from the gateway.
    void verifyAllArrivedOnceUnder(const PatientEntity &patient, const QStringList &pictures);
    QString uploadRoute(const PatientEntity &patient) const
    {
        return QStringLiteral("/api/users/%1/patients/%2/medias").arg(kUserId, patient.id());
    }
    bool logged(const QString &message) const;
    QStringList uploadOrder() const;

    std::unique_ptr<PracticeSimProcess> m_sim;
    std::unique_ptr<PracticeGatewayControls> m_controls;
    std::shared_ptr<RecordingLogRepository> m_log = std::make_shared<RecordingLogRepository>();
    std::shared_ptr<RecordingLogRepository> m_gatewayLog;
    std::shared_ptr<GatewayMediaSyncApplicationService> m_service;
    StateScope *m_scope = nullptr;
    QList<PatientEntity> m_patients;
    // Each patient's server media when init ran, keyed by patient id, so that whereabouts ignores
    // the sample data.
    QMap<QString, QMap<QString, QString>> m_mediaBefore;
};

void TestGatewayMediaSyncFaults::initTestCase()
{
    m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample, kNetwork,
                                                 QStringList{QStringLiteral("--gateway"), kGatewayAddress});
    QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
    m_controls = std::make_unique<PracticeGatewayControls>(*m_sim, kGatewayAddress, kUserId);
    QVERIFY(fillPracticeRegistry(*m_sim, m_log));
    sl().get<GatewaySessionHostService>()->setHostOverride(kGatewayAddress);
    m_scope = sl().get<StateScope>().get();
    const auto patients = m_scope->read(patientListNotifierProvider());
    QTRY_VERIFY_WITH_TIMEOUT(!patients->state().isLoading(), PracticeGatewayControls::waitMs);
    m_patients = patients->state().valueOr({});
    QVERIFY(m_patients.size() >= 2);
    // Only the first two patients are kept; whereabouts looks for uploads under these two alone.
    m_patients = m_patients.mid(0, 2);
}

void TestGatewayMediaSyncFaults::init()
{
    QVERIFY(m_sim->control(QStringLiteral("/sim/reset"), {}));
    QVERIFY(m_controls->gatewayFault(QStringLiteral("/sim/reset"), {}));
    QVERIFY(m_controls->gatewayControl(QStringLiteral("reset"), {}));
    sl().get<AppSessionConfig>()->setDataMode(AppDataMode::live);
    sl().get<CurrentUserService>()->setCurrentUserId(kUserId);
    close();
    m_gatewayLog = std::make_shared<RecordingLogRepository>();
    newService();
    m_mediaBefore.clear();
    for (const PatientEntity &patient : std::as_const(m_patients))
        m_mediaBefore.insert(patient.id(), m_controls->serverMedia(patient.id()));
}

void TestGatewayMediaSyncFaults::newService()
{
    m_service = std::make_shared<GatewayMediaSyncApplicationService>(
        GatewayMediaSyncApplicationService::Collaborators{
            .session = sl().get<AppSessionConfig>(),
            .updateGate = std::make_shared<OpenUpdateGate>(),
            .currentId = sl().get<GetCurrentIdUseCase>(),
            .gateway = sl().get<IGatewayRepository>(),
            .heartbeat = sl().get<GatewayHeartbeatController>(),
            .telemetry = std::make_shared<SilentTelemetryReporter>(),
            .currentPatient = sl().get<PatientCurrentController>(),
            .serverConfig = sl().get<ApiServerConfig>(),
            .server = sl().get<IApiServerRepository>(),
            .media = sl().get<MediaApplicationService>(),
            .log = m_gatewayLog});
}

// Watches the patient's pending media and, the first time the picture appears, schedules strike
// kStrikeAfterMs later on this object. The pass goes on meanwhile. The connection is dropped once
// the pass ends. The result is true only if the pass succeeded and the strike was scheduled.
bool TestGatewayMediaSyncFaults::passStruckOnceFound(const PatientEntity &patient, const QString &picture,
                                                     std::function<void()> strike)
{
    const auto pendingList = m_scope->read(gatewayPendingMediaProvider(), patient.id());
    bool struck = false;
    const QMetaObject::Connection found = connect(pendingList.get(), &StateHolder::changed, this, [&] {
        if (!struck && pendingList->value().contains(picture)) {
            struck = true;
            QTimer::singleShot(kStrikeAfterMs, this, strike);
        }
    });
    const bool ended = pass();
    disconnect(found);
    return ended && struck;
}

// For each id added since init under each patient, tries every picture: base name, underscore, 13
// digits, then the same suffix. For example, a picture file IMG_0001.JPG matches an id IMG_0001_
// followed by 13 digits and .JPG, which adds one to "patientId path".
Whereabouts TestGatewayMediaSyncFaults::whereabouts(const QStringList &pictures)
{
    Whereabouts where;
    where.onGateway = m_controls->gatewayFiles();
    for (const PatientEntity &patient : std::as_const(m_patients)) {
        const QMap<QString, QString> before = m_mediaBefore.value(patient.id());
        for (const QString &id : m_controls->serverMedia(patient.id()).keys()) {
            if (before.contains(id))
                continue;
            for (const QString &picture : pictures) {
                const QFileInfo file(picture);
                const QRegularExpression upload(QStringLiteral("^%1_\\d{13}\\.%2$")
                                                    .arg(QRegularExpression::escape(file.completeBaseName()),
                                                         QRegularExpression::escape(file.suffix())));
                if (upload.match(id).hasMatch())
                    ++where.onServer[patient.id() + QLatin1Char(' ') + picture];
            }
        }
    }
    return where;
}

void TestGatewayMediaSyncFaults::verifyAllArrivedOnceUnder(const PatientEntity &patient,
                                                           const QStringList &pictures)
{
    QMap<QString, int> expected;
    for (const QString &picture : pictures)
        expected.insert(patient.id() + QLatin1Char(' ') + picture, 1);
    const Whereabouts where = whereabouts(pictures);
    // The map comparison fails on any upload under another patient, on any missing picture, and on
    // any picture uploaded twice.
    QCOMPARE(where.onServer, expected);
    QCOMPARE(where.onGateway, QStringList());
}

bool TestGatewayMediaSyncFaults::logged(const QString &message) const
{
    return std::any_of(
        m_gatewayLog->entries.cbegin(), m_gatewayLog->entries.cend(),
        [&](const RecordingLogRepository::Entry &entry) { return entry.message.startsWith(message); });
}

QStringList TestGatewayMediaSyncFaults::uploadOrder() const
{
    // Collects the paths of "Uploaded <path> as " lines in log order. \S+ assumes paths contain no
    // spaces.
    static const QRegularExpression uploaded(QStringLiteral("^Uploaded (\\S+) as "));
    QStringList paths;
    for (const RecordingLogRepository::Entry &entry : m_gatewayLog->entries) {
        const QRegularExpressionMatch match = uploaded.match(entry.message);
        if (match.hasMatch())
            paths.append(match.captured(1));
    }
    return paths;
}

// The picture was the open patient's when it showed up: closing the patient does not take it away.
void TestGatewayMediaSyncFaults::aPatientClosedDuringTheDownloadStillGetsItsPicture()
{
    const PatientEntity patient = m_patients.at(0);
    QVERIFY(startLiveIngest(patient));
    const QStringList pictures = m_controls->takePictures();
    QCOMPARE(pictures.size(), 1);
    // The download is held up for kSlowMs, so the patient is closed while it is under way.
    QVERIFY(m_controls->gatewayFault(
        QStringLiteral("/sim/delay"),
        {{"method", "GET"}, {"pathPrefix", "/camera/file/download"}, {"ms", kSlowMs}}));
    QVERIFY(passStruckOnceFound(patient, pictures.first(), [this] { close(); }));
    // A second pass finishes whatever the struck pass left, and the picture must still end under
    // the patient that was open when it appeared.
    QVERIFY(pass());
    verifyAllArrivedOnceUnder(patient, pictures);
}

void TestGatewayMediaSyncFaults::anotherPatientOpenedDuringTheUploadGetsNothing()
{
    const PatientEntity patient = m_patients.at(0);
    const PatientEntity other = m_patients.at(1);
    QVERIFY(startLiveIngest(patient));
    const QStringList pictures = m_controls->takePictures();
    // The practice server holds up this patient's upload, so the other patient is opened while it
    // is under way. Two more passes follow, and the other patient must receive nothing.
    QVERIFY(m_sim->control(QStringLiteral("/sim/delay"),
                           {{"method", "POST"}, {"pathPrefix", uploadRoute(patient)}, {"ms", kSlowMs}}));
    QVERIFY(passStruckOnceFound(patient, pictures.value(0), [&] { open(other); }));
    QVERIFY(pass());
    QVERIFY(pass());
    verifyAllArrivedOnceUnder(patient, pictures);
}

void TestGatewayMediaSyncFaults::anUploadRefusedByTheServerIsMadeAgainOnce()
{
    const PatientEntity patient = m_patients.at(1);
    QVERIFY(startLiveIngest(patient));
    const QStringList pictures = m_controls->takePictures();
    QVERIFY(m_sim->control(QStringLiteral("/sim/fail"),
                           {{"method", "POST"}, {"pathPrefix", uploadRoute(patient)}, {"status", 500}}));
    // The pass still succeeds after the 500. Nothing reaches the server and the picture stays, and
    // the next pass uploads it exactly once.
    QVERIFY(pass());
    const Whereabouts during = whereabouts(pictures);
    QCOMPARE(during.onServer, (QMap<QString, int>()));
    QCOMPARE(during.onGateway, pictures);
    QVERIFY(logged(QStringLiteral("Exception while looping through camera files, at file: %1: ")
                       .arg(pictures.value(0))));
    QVERIFY(pass());
    verifyAllArrivedOnceUnder(patient, pictures);
}

void TestGatewayMediaSyncFaults::aGatewaySwitchedOffDuringTheDownloadKeepsThePicture()
{
    const PatientEntity patient = m_patients.at(0);
    QVERIFY(startLiveIngest(patient));
    const QStringList pictures = m_controls->takePictures();
    QVERIFY(m_controls->gatewayFault(
        QStringLiteral("/sim/delay"),
        {{"method", "GET"}, {"pathPrefix", "/camera/file/download"}, {"ms", kSlowMs}}));
    bool switchedOff = false;
    // The gateway is powered off during the delayed download. The returned flag is checked after
    // the pass, because the strike runs outside the test's own checks.
    QVERIFY(passStruckOnceFound(patient, pictures.value(0), [&] {
        switchedOff = m_controls->gatewayControl(QStringLiteral("power"), {{"on", false}});
    }));
    QVERIFY(switchedOff);
    // Unreachable, the gateway fails the pass before anything else.
    QVERIFY(!pass());
    const Whereabouts during = whereabouts(pictures);
    QCOMPARE(during.onServer, (QMap<QString, int>()));
    QCOMPARE(during.onGateway, pictures);

    QVERIFY(m_controls->gatewayControl(QStringLiteral("power"), {{"on", true}}));
    QVERIFY(pass());
    verifyAllArrivedOnceUnder(patient, pictures);
}

void TestGatewayMediaSyncFaults::aDeletionFailingTwiceIsRetriedWithoutUploadingAgain()
{
    const PatientEntity patient = m_patients.at(1);
    QVERIFY(startLiveIngest(patient));
    const QStringList pictures = m_controls->takePictures();
    QVERIFY(m_controls->gatewayFault(
        QStringLiteral("/sim/fail"),
        {{"method", "DELETE"}, {"pathPrefix", "/camera/file/delete"}, {"status", 500}, {"times", 2}}));
    for (int failing = 0; failing < 2; ++failing) {
        QVERIFY(pass());
        const Whereabouts during = whereabouts(pictures);
        QCOMPARE(during.onServer.value(patient.id() + QLatin1Char(' ') + pictures.value(0)), 1);
        QCOMPARE(during.onGateway, pictures);
    }
    QVERIFY(pass());
    verifyAllArrivedOnceUnder(patient, pictures);
}

// A restarted client knows nothing of the earlier upload: what it finds on the gateway is the
// baseline of a new live ingest, released rather than imported again.
void TestGatewayMediaSyncFaults::aRestartedClientAfterAFailedDeletionDoesNotUploadAgain()
{
    const PatientEntity patient = m_patients.at(0);
    QVERIFY(startLiveIngest(patient));
    const QStringList pictures = m_controls->takePictures();
    QVERIFY(m_controls->gatewayFault(
        QStringLiteral("/sim/fail"),
        {{"method", "DELETE"}, {"pathPrefix", "/camera/file/delete"}, {"status", 500}}));
    QVERIFY(pass());
    QCOMPARE(m_controls->gatewayFiles(), pictures);
    // The new service does not know of the earlier upload. The patient stays open, so its first
    // pass treats the leftover picture as baseline and the server keeps a single upload.
    newService();
    QVERIFY(pass());
    QVERIFY(pass());
    verifyAllArrivedOnceUnder(patient, pictures);
}

void TestGatewayMediaSyncFaults::aBurstOfFiftyPicturesArrivesOnceInCaptureOrder()
{
    const PatientEntity patient = m_patients.at(1);
    QVERIFY(startLiveIngest(patient));
    // Fifty pictures in one pass must each arrive once, uploaded in the same order takePictures
    // returned them.
    const QStringList pictures = m_controls->takePictures({{"count", 50}});
    QCOMPARE(pictures.size(), 50);
    QVERIFY(pass());
    verifyAllArrivedOnceUnder(patient, pictures);
    QCOMPARE(uploadOrder(), pictures);
}

VELTARO_TEST_MAIN(TestGatewayMediaSyncFaults)

#include "test_gateway_media_sync_faults.moc"
