// The gateway fleet telemetry against the simulator's cloud: the documents it writes, when it
// writes them again, how users are counted per camera variant, and failures that stay inside it.

#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/firestore_client.h"
#include "core/cloud/firestore_value_codec.h"
#include "core/di/http_client_builders.h"
#include "core/services/in_memory_secure_store.h"
#include "core/utils/guarded_zone.h"
#include "core/utils/stack_trace.h"
#include "features/gateway/application/gateway_fleet_telemetry_application_service.h"
#include "features/gateway/data/repositories/gateway_fleet_telemetry_repository_impl.h"
#include "features/gateway/domain/fleet_telemetry/gateway_fleet_telemetry_ids.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Lets QTest data columns hold these optionals, so that QFETCH can read rows with and without a
// version or a camera.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<CameraInfoEntity>)

namespace {

const QString kNetwork = u"127.0.97"_s;
// The uid that the sample account's documents are filed under; every inventory and seenBy path for
// m_demo is built from it.
const QString kDemoUid = u"sim-uid-cabinet-demo"_s;
const QString kNeighbourEmail = u"cabinet-voisin@veltaro.test"_s;
const QString kNeighbourPassword = u"voisin-secret"_s;
// Written into accounts.json with the neighbour's email and password, so the simulator gives that
// account this uid and its seenBy and inventory paths can be predicted.
const QString kNeighbourUid = u"sim-uid-cabinet-voisin"_s;
// The REST documents root of the simulated project; the fail rules match requests by prefix on it,
// e.g. ":commit" for batch writes and ":beginTransaction" for transactions.
const QString kDocuments = u"/v1/projects/veltaro-test/databases/(default)/documents"_s;
// Bounds both the control POSTs in controlCloud and the QTRY waits for background reports.
constexpr int kWaitMs = 10000;
// Time fields that a report stamps on the gateway, camera and variant documents; expectFields only
// checks that they hold valid date-times, never their exact value.
const QStringList kSeenNow{u"lastSeenAt"_s, u"updatedAt"_s};

// With the defaults (events, no uilock, capturetarget), the service files the camera under the
// fingerprint etrue_ufalse_ctrue, which is also the default of variant(); 64 is passed unchanged
// as the fourth capability.
CameraInfoEntity camera(std::optional<QString> name, bool events = true, bool uilock = false,
                        bool capturetarget = true)
{
    return CameraInfoEntity(std::move(name), CameraCapabilitiesEntity(events, uilock, capturetarget, 64));
}

// With no arguments past the name, this builds a gateway on version 1.4.2 with no camera attached;
// 80 is passed unchanged as the node's third argument.
GatewayInfoEntity described(const QString &gatewayName, std::optional<QString> version = u"1.4.2"_s,
                            std::optional<CameraInfoEntity> attached = std::nullopt)
{
    return GatewayInfoEntity(GatewayNodeEntity(gatewayName, std::move(version), 80), std::move(attached));
}

QString inventory(const QString &uid)
{
    return u"stats_users/%1/gatewayDevices/inventory"_s.arg(uid);
}

QString variant(const QString &cameraId, const QString &fingerprint = u"etrue_ufalse_ctrue"_s)
{
    return u"gateway/fleet/cameraModels/%1/variants/%2"_s.arg(cameraId, fingerprint);
}

// A row's own names, so that rows never read each other's documents.
QString rowName(const QString &prefix)
{
    // In the row "no camera", rowName(u"Box"_s) gives "Box no camera", so each row writes its
    // gateway under its own slug document id.
    return prefix + u' ' + QString::fromUtf8(QTest::currentDataTag());
}

} // namespace

// A single simulator process serves the whole class. Each test starts from /sim/reset, a fresh
// gateway log and the same start time in m_now. Services read m_now through their clock, so a test
// crosses the four-hour and retry-pause thresholds by moving m_now forward instead of waiting.
class TestGatewayFleetTelemetryApplicationService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void writesTheGatewayAndCameraDocuments();
    void withoutACompleteCameraOnlyTheGatewayIsWritten_data();
    void withoutACompleteCameraOnlyTheGatewayIsWritten();
    void reportsAgainWhenSomethingChangedOrAfterFourHours_data();
    void reportsAgainWhenSomethingChangedOrAfterFourHours();
    void countsEachUserOfAVariantOnce();
    void failuresStayInsideAndAreRetriedAfterThePause_data();
    void failuresStayInsideAndAreRetriedAfterThePause();
    void reportsNothingWithoutUserOrGatewayName();
    void reportIfNeededReturnsAtOnceAndWritesOneReportAtATime();

private:
    // exists stays false when the path did not resolve to exactly one document; updateTime is the
    // cloud's own write stamp, which tests compare to tell whether a report rewrote a document.
    struct Stored
    {
        bool exists = false;
        QVariantMap fields;
        QString updateTime;
    };

    std::shared_ptr<CloudAuthClient> signedIn(const QString &email, const QString &password);
    std::shared_ptr<GatewayFleetTelemetryApplicationService>
    newService(const std::shared_ptr<CloudAuthClient> &auth);
    void report(GatewayFleetTelemetryApplicationService &service, const GatewayInfoEntity &info);
    QList<Stored> documentsAt(const QString &path);
    Stored document(const QString &path);
    // The document holds exactly these fields, plus timeFields set to a moment.
    void expectFields(const QString &path, const QVariantMap &fields, const QStringList &timeFields);
    qint64 seenByUserCount(const QString &variantPath);
    // POST on the cloud's own control routes (/sim/reset, /sim/fail).
    bool controlCloud(const QString &route, const QJsonObject &body = {});

    // Holds accounts.json for the whole run; the simulator is started with this file's path.
    QTemporaryDir m_folder;
    std::unique_ptr<PracticeSimProcess> m_sim;
    std::shared_ptr<CloudAuthClient> m_demo;
    std::shared_ptr<CloudAuthClient> m_neighbour;
    std::shared_ptr<RecordingLogRepository> m_gatewayLog;
    // Read through each service's clock lambda at every call, so a change here affects services
    // that were created earlier.
    QDateTime m_now;
    // Whatever GuardedZone's reporter receives during a test; cleanup fails the test unless it is
    // empty, so a failure must be handled inside the service rather than escape into the zone.
    QStringList m_unhandled;
    QNetworkAccessManager m_network;
};

void TestGatewayFleetTelemetryApplicationService::initTestCase()
{
    // Direct connection, so the control POSTs to the local simulator never go through a system
    // proxy.
    m_network.setProxy(QNetworkProxy::NoProxy);
    GuardedZone::setReporter([this](const QString &message, const std::exception *error, const StackTrace &) {
        m_unhandled.append(message + u": "_s + (error ? errorText(*error) : QString()));
    });
    // A second practice account, to count the users of a camera variant.
    const QString accounts = m_folder.filePath(u"accounts.json"_s);
    // The extra account is declared in a file and handed to the simulator with --accounts, next to
    // the sample seed.
    QFile file(accounts);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonArray{QJsonObject{{u"email"_s, kNeighbourEmail},
                                                    {u"password"_s, kNeighbourPassword},
                                                    {u"uid"_s, kNeighbourUid}}})
                   .toJson());
    file.close();
    m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample, kNetwork,
                                                 QStringList{u"--accounts"_s, accounts});
    QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
    // Both accounts sign in once; tests reuse these clients, and only countsEachUserOfAVariantOnce
    // signs in a third client.
    m_demo = signedIn(PracticeSimProcess::sampleUserId, PracticeSimProcess::sampleAccountPassword);
    m_neighbour = signedIn(kNeighbourEmail, kNeighbourPassword);
    QVERIFY(m_demo && m_neighbour);
}

void TestGatewayFleetTelemetryApplicationService::init()
{
    // Runs before every test function and every data row, together with the fresh log and the
    // reset clock below.
    QVERIFY(controlCloud(u"/sim/reset"_s));
    m_gatewayLog = std::make_shared<RecordingLogRepository>();
    m_now = QDateTime(QDate(2025, 3, 4), QTime(9, 0));
}

void TestGatewayFleetTelemetryApplicationService::cleanup()
{
    QVERIFY2(m_unhandled.isEmpty(), qPrintable(m_unhandled.join(u'\n')));
}

std::shared_ptr<CloudAuthClient>
TestGatewayFleetTelemetryApplicationService::signedIn(const QString &email, const QString &password)
{
    // Each client gets its own in-memory secure store, so the signed-in sessions stay apart.
    auto auth = std::make_shared<CloudAuthClient>(buildCloudHttpClient(nullptr), m_sim->cloudConfig(),
                                                  std::make_shared<InMemorySecureStore>());
    // Gives nullptr on a failed sign-in; callers check the result with QVERIFY.
    if (!awaitTask(auth->signInWithEmailAndPassword(email, password)).succeeded())
        return nullptr;
    return auth;
}

std::shared_ptr<GatewayFleetTelemetryApplicationService>
TestGatewayFleetTelemetryApplicationService::newService(const std::shared_ptr<CloudAuthClient> &auth)
{
    // A Firestore client per service, bound to the given auth, so the service writes as whichever
    // user that client is signed in as at the time.
    auto firestore =
        std::make_shared<FirestoreClient>(buildCloudHttpClient(nullptr), m_sim->cloudConfig(), auth);
    return std::make_shared<GatewayFleetTelemetryApplicationService>(
        GatewayFleetTelemetryApplicationService::Collaborators{
            .repository = std::make_shared<GatewayFleetTelemetryRepositoryImpl>(std::move(firestore)),
            .auth = auth,
            .log = m_gatewayLog,
            .clock = [this] { return m_now; }});
}

void TestGatewayFleetTelemetryApplicationService::report(GatewayFleetTelemetryApplicationService &service,
                                                         const GatewayInfoEntity &info)
{
    // Requires the task to succeed even in the failure tests, because the service is expected to
    // keep failures to itself and only log them.
    QVERIFY(awaitTask(service.report(info)).succeeded());
}

QList<TestGatewayFleetTelemetryApplicationService::Stored>
TestGatewayFleetTelemetryApplicationService::documentsAt(const QString &path)
{
    // The path is percent-encoded with '/' kept; a collection path lists the documents under it,
    // and an empty path gives the total that reportsNothingWithoutUserOrGatewayName compares
    // before and after.
    const QJsonObject answer = m_sim->cloudControl(u"/sim/cloud/documents?path="_s +
                                                   QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
    QList<Stored> documents;
    // Each document's typed Firestore fields are decoded into plain QVariants, so they compare
    // directly with the expected values.
    for (const QJsonValue &document : answer[u"documents"_s].toArray())
        documents.append(Stored{true, FirestoreValueCodec::decodeFields(document[u"fields"_s].toObject()),
                                document[u"updateTime"_s].toString()});
    return documents;
}

TestGatewayFleetTelemetryApplicationService::Stored
TestGatewayFleetTelemetryApplicationService::document(const QString &path)
{
    const QList<Stored> found = documentsAt(path);
    // A path of a document gives that document alone.
    return found.size() == 1 ? found.first() : Stored{};
}

void TestGatewayFleetTelemetryApplicationService::expectFields(const QString &path, const QVariantMap &fields,
                                                               const QStringList &timeFields)
{
    const Stored stored = document(path);
    QVERIFY2(stored.exists, qPrintable(path));
    // QVariantMap keys come back sorted, so the expected names are sorted too; any extra or
    // missing field then fails the comparison.
    QStringList expectedNames = fields.keys() + timeFields;
    expectedNames.sort();
    QCOMPARE(stored.fields.keys(), expectedNames);
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
        QVERIFY2(stored.fields.value(field.key()) == field.value(), qPrintable(path + u" "_s + field.key()));
    for (const QString &name : timeFields)
        QVERIFY2(stored.fields.value(name).toDateTime().isValid(), qPrintable(path + u" "_s + name));
}

qint64 TestGatewayFleetTelemetryApplicationService::seenByUserCount(const QString &variantPath)
{
    // A missing document, or one without the field, reads as 0.
    return document(variantPath).fields.value(u"seenByUserCount"_s).toLongLong();
}

bool TestGatewayFleetTelemetryApplicationService::controlCloud(const QString &route, const QJsonObject &body)
{
    QNetworkRequest request(QUrl(m_sim->cloudBaseUrl() + route));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(kWaitMs);
    QNetworkReply *reply = m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    const QDeadlineTimer deadline(kWaitMs);
    // Spins the event loop in 50 ms slices until the reply finishes or kWaitMs runs out.
    while (!reply->isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // A timeout and any network or HTTP error status both count as refused.
    const bool accepted = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return accepted;
}

void TestGatewayFleetTelemetryApplicationService::writesTheGatewayAndCameraDocuments()
{
    const auto service = newService(m_demo);

    // The padding is trimmed: " Box Salle 1 " is stored as "Box Salle 1" with id box_salle_1, and
    // "Caméra Pro 2" gives the id cam_ra_pro_2, because é becomes '_'. The camera's document id is
    // that id, "__" and the fingerprint.
    report(*service, described(u" Box Salle 1 "_s, u"1.4.2"_s, camera(u" Caméra Pro 2 "_s)));

    const QString fingerprint = u"etrue_ufalse_ctrue"_s;
    expectFields(inventory(kDemoUid) + u"/gateways/box_salle_1"_s,
                 {{u"gatewayName"_s, u"Box Salle 1"_s},
                  {u"lastVersion"_s, u"1.4.2"_s},
                  {u"lastCameraName"_s, u"Caméra Pro 2"_s}},
                 kSeenNow);
    expectFields(inventory(kDemoUid) + u"/cameras/cam_ra_pro_2__"_s + fingerprint,
                 {{u"cameraName"_s, u"Caméra Pro 2"_s},
                  {u"cameraId"_s, u"cam_ra_pro_2"_s},
                  {u"capsFingerprint"_s, fingerprint},
                  {u"events"_s, true},
                  {u"uilock"_s, false},
                  {u"capturetarget"_s, true},
                  {u"lastGatewayName"_s, u"Box Salle 1"_s},
                  {u"lastGatewayVersion"_s, u"1.4.2"_s}},
                 kSeenNow);
    // The model document holds only the camera name and updatedAt, with no capabilities and no
    // count.
    expectFields(u"gateway/fleet/cameraModels/cam_ra_pro_2"_s, {{u"cameraName"_s, u"Caméra Pro 2"_s}},
                 {u"updatedAt"_s});
    expectFields(variant(u"cam_ra_pro_2"_s),
                 {{u"events"_s, true},
                  {u"uilock"_s, false},
                  {u"capturetarget"_s, true},
                  {u"seenByUserCount"_s, qint64(1)}},
                 kSeenNow);
    // The user's seenBy entry holds nothing but firstSeenAt.
    expectFields(variant(u"cam_ra_pro_2"_s) + u"/seenBy/"_s + kDemoUid, {}, {u"firstSeenAt"_s});
    // A successful report writes nothing to the gateway log.
    QVERIFY(m_gatewayLog->entries.isEmpty());
}

void TestGatewayFleetTelemetryApplicationService::withoutACompleteCameraOnlyTheGatewayIsWritten_data()
{
    QTest::addColumn<std::optional<QString>>("version");
    QTest::addColumn<std::optional<CameraInfoEntity>>("attached");
    QTest::newRow("no camera") << std::optional(u"2.0"_s) << std::optional<CameraInfoEntity>();
    QTest::newRow("no version") << std::optional<QString>() << std::optional<CameraInfoEntity>();
    QTest::newRow("camera without a name") << std::optional(u"2.0"_s) << std::optional(camera(std::nullopt));
    QTest::newRow("camera with a blank name") << std::optional(u"2.0"_s) << std::optional(camera(u" "_s));
    QTest::newRow("camera without capabilities")
        << std::optional(u"2.0"_s) << std::optional(CameraInfoEntity(u"IOC-9"_s, std::nullopt));
}

void TestGatewayFleetTelemetryApplicationService::withoutACompleteCameraOnlyTheGatewayIsWritten()
{
    QFETCH(std::optional<QString>, version);
    QFETCH(std::optional<CameraInfoEntity>, attached);
    // Counted before the report, so each row checks that nothing was added rather than an absolute
    // number.
    const qsizetype cameras = documentsAt(inventory(kDemoUid) + u"/cameras"_s).size();
    const qsizetype models = documentsAt(u"gateway/fleet/cameraModels"_s).size();
    const QString name = rowName(u"Box"_s);

    report(*newService(m_demo), described(name, version, attached));

    expectFields(inventory(kDemoUid) + u"/gateways/"_s + GatewayFleetTelemetryIds::slugDocumentId(name),
                 {{u"gatewayName"_s, name}, {u"lastVersion"_s, version ? QVariant(*version) : QVariant()}},
                 kSeenNow);
    QCOMPARE(documentsAt(inventory(kDemoUid) + u"/cameras"_s).size(), cameras);
    QCOMPARE(documentsAt(u"gateway/fleet/cameraModels"_s).size(), models);
}

void TestGatewayFleetTelemetryApplicationService::reportsAgainWhenSomethingChangedOrAfterFourHours_data()
{
    // The first description: version 1.0, camera IOC-4 with events and capturetarget.
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("cameraName"); // empty: unplugged
    QTest::addColumn<bool>("uilock");
    // How far m_now moves between the first and the second report.
    QTest::addColumn<qint64>("secondsLater");
    // Whether the second report rewrote the gateway document, judged by its updateTime.
    QTest::addColumn<bool>("written");
    QTest::newRow("same, a second later") << u"1.0"_s << u"IOC-4"_s << false << qint64(1) << false;
    QTest::newRow("same, just under 4 h") << u"1.0"_s << u"IOC-4"_s << false << qint64(4 * 3600 - 1) << false;
    // 4 * 3600 = 14400 seconds is the threshold: at 14399 the unchanged description is skipped,
    // and at 14400 it is written again.
    QTest::newRow("same, 4 h later") << u"1.0"_s << u"IOC-4"_s << false << qint64(4 * 3600) << true;
    QTest::newRow("new version") << u"1.1"_s << u"IOC-4"_s << false << qint64(1) << true;
    QTest::newRow("other capabilities") << u"1.0"_s << u"IOC-4"_s << true << qint64(1) << true;
    QTest::newRow("other camera") << u"1.0"_s << u"IOC-5"_s << false << qint64(1) << true;
    // Losing the camera counts as a change, just like a new one.
    QTest::newRow("camera unplugged") << u"1.0"_s << QString() << false << qint64(1) << true;
}

void TestGatewayFleetTelemetryApplicationService::reportsAgainWhenSomethingChangedOrAfterFourHours()
{
    QFETCH(QString, version);
    QFETCH(QString, cameraName);
    QFETCH(bool, uilock);
    QFETCH(qint64, secondsLater);
    QFETCH(bool, written);
    const QString name = rowName(u"Box"_s);
    const QString gatewayPath =
        inventory(kDemoUid) + u"/gateways/"_s + GatewayFleetTelemetryIds::slugDocumentId(name);
    const auto service = newService(m_demo);
    report(*service, described(name, u"1.0"_s, camera(u"IOC-4"_s)));
    const QString firstWrite = document(gatewayPath).updateTime;
    QVERIFY(!firstWrite.isEmpty());

    m_now = m_now.addSecs(secondsLater);
    const std::optional<CameraInfoEntity> attached =
        cameraName.isEmpty() ? std::nullopt : std::optional(camera(cameraName, true, uilock, true));
    report(*service, described(name, version, attached));

    QCOMPARE(document(gatewayPath).updateTime != firstWrite, written);
}

void TestGatewayFleetTelemetryApplicationService::countsEachUserOfAVariantOnce()
{
    const QString shared = variant(u"ioc_7"_s);
    const GatewayInfoEntity info = described(u"Box cabinet"_s, u"1.0"_s, camera(u"IOC-7"_s));
    // Both practices see the variant for the first time at the same moment.
    const auto demo = newService(m_demo);
    // Both tasks are started before either is awaited, so the two first sightings overlap; the
    // count must still end at 2, with one seenBy document per user.
    auto first = demo->report(info);
    auto second = newService(m_neighbour)->report(info);
    QVERIFY(awaitTask(std::move(first)).succeeded());
    QVERIFY(awaitTask(std::move(second)).succeeded());
    QCOMPARE(seenByUserCount(shared), qint64(2));
    QVERIFY(document(shared + u"/seenBy/"_s + kDemoUid).exists);
    QVERIFY(document(shared + u"/seenBy/"_s + kNeighbourUid).exists);
    const QString firstSeen = document(shared + u"/seenBy/"_s + kDemoUid).updateTime;

    // Seen again by the same user: the variant is refreshed, the count and the first sighting stay.
    const QString variantWrite = document(shared).updateTime;
    // Four hours later the unchanged description is due again, which is what makes this third
    // report write.
    m_now = m_now.addSecs(4 * 3600);
    report(*demo, info);
    QVERIFY(document(shared).updateTime != variantWrite);
    QCOMPARE(seenByUserCount(shared), qint64(2));
    QCOMPARE(document(shared + u"/seenBy/"_s + kDemoUid).updateTime, firstSeen);

    // Another user signing in on this workstation reports at once, and is counted.
    const QString lateVariant = variant(u"ioc_8"_s);
    // A third client on the sample account, which later switches user while keeping the same
    // service.
    const auto workstation =
        signedIn(PracticeSimProcess::sampleUserId, PracticeSimProcess::sampleAccountPassword);
    QVERIFY(workstation);
    const auto service = newService(workstation);
    const GatewayInfoEntity late = described(u"Box poste"_s, u"1.0"_s, camera(u"IOC-8"_s));
    report(*service, late);
    QVERIFY(
        awaitTask(workstation->signInWithEmailAndPassword(kNeighbourEmail, kNeighbourPassword)).succeeded());
    m_now = m_now.addSecs(1);
    report(*service, late);
    QCOMPARE(seenByUserCount(lateVariant), qint64(2));
    QVERIFY(document(inventory(kNeighbourUid) + u"/gateways/box_poste"_s).exists);
}

void TestGatewayFleetTelemetryApplicationService::failuresStayInsideAndAreRetriedAfterThePause_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("pathPrefix");
    // Each row refuses one kind of request with 403: the batch commit, the start of a transaction,
    // or a read under gateway/fleet.
    QTest::newRow("batch refused") << u"POST"_s << kDocuments + u":commit"_s;
    QTest::newRow("transaction refused") << u"POST"_s << kDocuments + u":beginTransaction"_s;
    // Its address names the user's "seenBy" document.
    QTest::newRow("seen-by read refused") << u"GET"_s << kDocuments + u"/gateway/fleet/"_s;
}

void TestGatewayFleetTelemetryApplicationService::failuresStayInsideAndAreRetriedAfterThePause()
{
    QFETCH(QString, method);
    QFETCH(QString, pathPrefix);
    const QString name = rowName(u"Box"_s);
    const GatewayInfoEntity info = described(name, u"3.0"_s, camera(rowName(u"IOC"_s)));
    const QString gatewayPath =
        inventory(kDemoUid) + u"/gateways/"_s + GatewayFleetTelemetryIds::slugDocumentId(name);
    const QString seenBy =
        variant(GatewayFleetTelemetryIds::slugDocumentId(rowName(u"IOC"_s))) + u"/seenBy/"_s + kDemoUid;
    const auto service = newService(m_demo);
    // Requests that match both the method and the path prefix are answered with this 403
    // PERMISSION_DENIED body.
    QVERIFY(
        controlCloud(u"/sim/fail"_s, QJsonObject{{u"method"_s, method},
                                                 {u"pathPrefix"_s, pathPrefix},
                                                 {u"status"_s, 403},
                                                 {u"code"_s, u"PERMISSION_DENIED"_s},
                                                 {u"message"_s, u"Missing or insufficient permissions."_s}}));

    // The report still succeeds, and cleanup checks that nothing reached GuardedZone.
    report(*service, info);

    // In no row does the user's seenBy document get written while the rule is in place.
    QVERIFY(!document(seenBy).exists);
    // The failure is logged once at Debug, with the 403 in its error text and the user's uid kept
    // out of it.
    QCOMPARE(m_gatewayLog->entries.size(), 1);
    const RecordingLogRepository::Entry entry = m_gatewayLog->entries.first();
    QCOMPARE(entry.level, LogLevel::Debug);
    QCOMPARE(entry.message, u"Fleet gateway telemetry skipped/failed"_s);
    QVERIFY2(entry.error.contains(u"403"_s), qPrintable(entry.error));
    QVERIFY2(!entry.error.contains(kDemoUid), qPrintable(entry.error));

    // Nothing is tried during the pause; the same description is reported once it is over.
    const QString duringPause = document(gatewayPath).updateTime;
    // 29 seconds after the failure nothing is sent, so the gateway document keeps its stamp, or
    // stays missing if the commit was refused.
    m_now = m_now.addSecs(29);
    report(*service, info);
    QCOMPARE(document(gatewayPath).updateTime, duringPause);
    // At 30 seconds the same description goes through: the gateway is rewritten, seenBy now
    // exists, and the log still holds the single entry.
    m_now = m_now.addSecs(1);
    report(*service, info);
    QVERIFY(document(gatewayPath).updateTime != duringPause);
    QVERIFY(document(seenBy).exists);
    QCOMPARE(m_gatewayLog->entries.size(), 1);
}

void TestGatewayFleetTelemetryApplicationService::reportsNothingWithoutUserOrGatewayName()
{
    // Never signed in, so the service has no user to write for.
    const auto nobody = std::make_shared<CloudAuthClient>(buildCloudHttpClient(nullptr), m_sim->cloudConfig(),
                                                          std::make_shared<InMemorySecureStore>());
    const qsizetype before = documentsAt(QString()).size();

    report(*newService(nobody), described(u"Box personne"_s, u"1.0"_s, camera(u"IOC-1"_s)));
    // A name made only of whitespace counts as no name at all.
    report(*newService(m_demo), described(u" \t "_s, u"1.0"_s, camera(u"IOC-1"_s)));

    QCOMPARE(documentsAt(QString()).size(), before);
    // Neither case is treated as a failure worth logging.
    QVERIFY(m_gatewayLog->entries.isEmpty());
}

void TestGatewayFleetTelemetryApplicationService::reportIfNeededReturnsAtOnceAndWritesOneReportAtATime()
{
    const QString firstPath = inventory(kDemoUid) + u"/gateways/box_busy_1"_s;
    const QString secondPath = inventory(kDemoUid) + u"/gateways/box_busy_2"_s;
    // Default description: version 1.4.2 and no camera.
    const GatewayInfoEntity second = described(u"Box busy 2"_s);
    const auto service = newService(m_demo);
    IGatewayTelemetryReporter &reporter = *service;

    // reportIfNeeded returns without waiting, and a description sent while a write is still
    // running is dropped, not queued.
    reporter.reportIfNeeded(described(u"Box busy 1"_s));
    // Still writing the first: the second description is left out.
    reporter.reportIfNeeded(second);

    QTRY_VERIFY_WITH_TIMEOUT(document(firstPath).exists, kWaitMs);
    QVERIFY(!document(secondPath).exists);
    // Once the first is written, the next description goes through.
    const auto reportSecond = [&] {
        reporter.reportIfNeeded(second);
        return document(secondPath).exists;
    };
    QTRY_VERIFY_WITH_TIMEOUT(reportSecond(), kWaitMs);
}

VELTARO_TEST_MAIN(TestGatewayFleetTelemetryApplicationService)
#include "test_gateway_fleet_telemetry_application_service.moc"
