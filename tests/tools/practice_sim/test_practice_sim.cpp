// The practice simulator seen from outside, the way the client's integration tests use it: a
// process started on a loopback address that prints its ready line, answers REST calls and
// pushes events on its WebSocket.

#include "support/isolated_user_folders.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>

namespace {
// An address and port of its own, so that it never meets the simulators of other tests.
const QString kAddress = QStringLiteral("127.0.0.231");
// Uses port 42768 rather than the 32768 that PracticeSimProcess uses for the other tests'
// simulators.
constexpr int kPort = 42768;
const QString kUser = QStringLiteral("dr.martin@example.com");
const QString kDevice = QStringLiteral("device-under-test");
// Bounds every wait on the simulator: its start, each reply and each socket message.
constexpr int kWaitMs = 10000;

// One HTTP answer. Its status is 0 when nothing came back within kWaitMs.
struct Answer
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// A real JPEG of one flat colour at quality 85. The preview and thumbnail sizes checked below
// follow from its width and height.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Percent-encodes one path or query segment, so the '@' of a user id and the '#' of a file name
// survive the strict URL parsing in call().
QString encoded(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}
} // namespace

// Each test starts its own simulator through start(), on the fixed address with its own subfolder
// of m_data, and cleanup() stops it, so no two tests share a running process.
class TestPracticeSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void refusesAnAddressOutsideLoopback();
    void servesPatientsAndMediaAndPushesTheirEvents();
    void keepsItsDataAcrossARestart();
    void answersAForcedFailureOnceAsAsked();
    void playsAnotherWorkstationWithTheEventsOfItsRestRoutes();
    void seedsALargePracticeInOneCall();
    void streamsPicturesAddedAndDeletedAtASteadyRate();

private:
    // Starts the simulator on kAddress:kPort with its data in dataFolder, and fails the test
    // unless the first line on stdout is the ready line.
    void start(const QString &dataFolder, const QStringList &extraArguments = {});
    void stop();
    // pathAndQuery must already be percent-encoded, because it is appended to the base URL
    // unchanged.
    Answer call(const QByteArray &method, const QString &pathAndQuery, const QByteArray &contentType = {},
                const QByteArray &body = {});
    Answer upload(const QString &pathAndQuery, const QString &fileName, const QByteArray &bytes,
                  const QByteArray &method = "POST");
    // Opens `user`'s channel and waits for the pong to a ping, the proof that the simulator counts
    // the socket among the user's; `messages` is left empty.
    void openChannel(QWebSocket &socket, QSignalSpy &messages, const QString &user = kUser);
    // The test user's REST root, with the user id encoded.
    QString userPath() const { return QStringLiteral("/api/users/") + encoded(kUser); }
    // Most user routes need the caller's device id as a query parameter.
    QString withDevice(const QString &path) const { return path + QStringLiteral("?deviceId=") + kDevice; }

    QString m_program;
    QTemporaryDir m_data;
    QProcess m_process;
    QNetworkAccessManager m_network;
};

void TestPracticeSim::initTestCase()
{
    // The simulator is expected in ../bin next to the test binary. The test case stops here if it
    // was not built.
    m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/practice-sim");
    QVERIFY2(QFileInfo::exists(m_program), qPrintable(m_program + QStringLiteral(" is not built")));
    QVERIFY(m_data.isValid());
    // No proxy is used, so loopback requests go straight to the simulator.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

void TestPracticeSim::cleanup()
{
    // Runs after each test, so a test that failed part way still frees the address and port for
    // the next one.
    stop();
}

void TestPracticeSim::start(const QString &dataFolder, const QStringList &extraArguments)
{
    m_process.setProgram(m_program);
    m_process.setArguments(QStringList{QStringLiteral("--listen"), kAddress, QStringLiteral("--port"),
                                       QString::number(kPort), QStringLiteral("--data"), dataFolder,
                                       QStringLiteral("--quiet")} +
                           extraArguments);
    // Standard error goes to the test's own output, which leaves stdout for the ready line read
    // below.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    QVERIFY(m_process.waitForStarted(kWaitMs));
    // The wait ends when either a line is ready or the process has stopped. In the second case the
    // comparison below fails and shows whatever was printed.
    QTRY_VERIFY_WITH_TIMEOUT(m_process.canReadLine() || m_process.state() != QProcess::Running, kWaitMs);
    // Only the REST ready line is expected, carrying the exact address and port that were passed
    // in.
    QCOMPARE(QString::fromUtf8(m_process.readLine()).trimmed(),
             QStringLiteral("practice-sim: listening on http://%1:%2").arg(kAddress).arg(kPort));
}

void TestPracticeSim::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // The simulator must end cleanly on terminate, with a normal exit and code 0. A simulator that
    // hangs or crashes makes the test fail here.
    QVERIFY(m_process.waitForFinished(kWaitMs));
    QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process.exitCode(), 0);
}

Answer TestPracticeSim::call(const QByteArray &method, const QString &pathAndQuery,
                             const QByteArray &contentType, const QByteArray &body)
{
    // With StrictMode, a wrongly encoded path becomes an invalid URL instead of being corrected
    // without notice.
    QNetworkRequest request(QUrl::fromEncoded(
        QStringLiteral("http://%1:%2%3").arg(kAddress).arg(kPort).arg(pathAndQuery).toUtf8(),
        QUrl::StrictMode));
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *const reply = m_network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop ends on finished() or after kWaitMs. After a timeout the answer has status 0 and
    // holds whatever was read.
    loop.exec();
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    reply->deleteLater();
    return answer;
}

Answer TestPracticeSim::upload(const QString &pathAndQuery, const QString &fileName, const QByteArray &bytes,
                               const QByteArray &method)
{
    // The form has a single part named file, typed image/jpeg. The tests below expect fileName to
    // come back as the medium's id.
    QHttpMultiPart form(QHttpMultiPart::FormDataType);
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("image/jpeg"));
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName).toUtf8());
    file.setBody(bytes);
    form.append(file);
    QNetworkRequest request(QUrl::fromEncoded(
        QStringLiteral("http://%1:%2%3").arg(kAddress).arg(kPort).arg(pathAndQuery).toUtf8(),
        QUrl::StrictMode));
    // method lets the same form serve both the POST of an upload and the PUT of an edit.
    QNetworkReply *const reply = m_network.sendCustomRequest(request, method, &form);
    QEventLoop loop;
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    // The reply is deleted at once rather than later, because it reads from form, which is
    // destroyed when this method returns.
    delete reply;
    return answer;
}

void TestPracticeSim::openChannel(QWebSocket &socket, QSignalSpy &messages, const QString &user)
{
    socket.open(QUrl::fromEncoded(
        QStringLiteral("ws://%1:%2/api/ws?userId=%3").arg(kAddress).arg(kPort).arg(encoded(user)).toUtf8()));
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::ConnectedState, kWaitMs);
    // The pong is taken out of the spy, so later counts of messages start from zero.
    socket.sendTextMessage(QStringLiteral(R"({"type":"ping"})"));
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, kWaitMs);
    QCOMPARE(QJsonDocument::fromJson(messages.takeFirst().first().toString().toUtf8()).object(),
             QJsonObject({{QStringLiteral("type"), QStringLiteral("pong")}}));
}

void TestPracticeSim::refusesAnAddressOutsideLoopback()
{
    QProcess refused;
    refused.start(m_program, {QStringLiteral("--listen"), QStringLiteral("192.168.1.10"),
                              QStringLiteral("--data"), m_data.filePath(QStringLiteral("refused"))});
    QVERIFY(refused.waitForFinished(kWaitMs));
    QCOMPARE(refused.exitCode(), 1);
    QVERIFY(refused.readAllStandardOutput().isEmpty());
    QVERIFY(refused.readAllStandardError().contains("127.0.0.0/8"));
}

void TestPracticeSim::servesPatientsAndMediaAndPushesTheirEvents()
{
    start(m_data.filePath(QStringLiteral("practice")));

    // The status route needs neither a user nor a device id.
    QCOMPARE(call("GET", QStringLiteral("/api/status")).json().value(QStringLiteral("status")).toString(),
             QStringLiteral("ok"));
    // Without deviceId the route answers MISSING_DEVICE_ID, even though no user space exists yet,
    // so the device check comes first.
    QCOMPARE(call("GET", userPath() + QStringLiteral("/patients")).json()[u"error"][u"code"].toString(),
             QStringLiteral("MISSING_DEVICE_ID"));
    // With a device id but no user space yet, the patients route answers 404.
    QCOMPARE(call("GET", withDevice(userPath() + QStringLiteral("/patients"))).status, 404);
    // Creating the user space answers 201 the first time and 200 once it already exists.
    QCOMPARE(call("POST", withDevice(userPath())).status, 201);
    QCOMPARE(call("POST", withDevice(userPath())).status, 200);

    QWebSocket socket;
    QSignalSpy messages(&socket, &QWebSocket::textMessageReceived);
    openChannel(socket, messages);
    // The checks inside openChannel return only from that helper, so the test has to stop itself
    // here when one of them failed.
    if (QTest::currentTestFailed())
        return;

    const Answer created = call("POST", withDevice(userPath() + QStringLiteral("/patients")),
                                "application/json", R"({"firstName":"Jean","lastName":"DUPONT"})");
    QCOMPARE(created.status, 200);
    const QString patientId = created.json().value(QStringLiteral("id")).toString();
    // The server makes the patient id as a UUID and writes the modification date in UTC, ending in
    // Z.
    QVERIFY(!QUuid::fromString(patientId).isNull());
    QVERIFY(created.json().value(QStringLiteral("lastModifiedDate")).toString().endsWith(QLatin1Char('Z')));
    // The creation is pushed to the open socket, carrying the creating device id and the same
    // patient object the REST call returned.
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, kWaitMs);
    const QJsonObject event =
        QJsonDocument::fromJson(messages.takeFirst().first().toString().toUtf8()).object();
    QCOMPARE(event.value(QStringLiteral("type")).toString(), QStringLiteral("patient_created"));
    QCOMPARE(event.value(QStringLiteral("userId")).toString(), kUser);
    QCOMPARE(event.value(QStringLiteral("deviceId")).toString(), kDevice);
    QCOMPARE(event.value(QStringLiteral("patient")).toObject(), created.json());

    // A patient without a lastName is refused with 400.
    QCOMPARE(call("POST", withDevice(userPath() + QStringLiteral("/patients")), "application/json",
                  R"({"firstName":"Jean"})")
                 .status,
             400);

    const QString mediaPath =
        userPath() + QStringLiteral("/patients/") + patientId + QStringLiteral("/medias");
    const QByteArray picture = jpeg(2000, 1000);
    const Answer first = upload(withDevice(mediaPath), QStringLiteral("Photo #3.jpg"), picture);
    QCOMPARE(first.status, 200);
    QCOMPARE(first.json().value(QStringLiteral("id")).toString(), QStringLiteral("Photo #3.jpg"));
    // size is the byte count of the uploaded file.
    QCOMPARE(first.json().value(QStringLiteral("size")).toInteger(), picture.size());
    // A second upload under a name already taken gets " (2)" before the extension instead of
    // replacing the first one.
    QCOMPARE(upload(withDevice(mediaPath), QStringLiteral("Photo #3.jpg"), picture).json()[u"id"].toString(),
             QStringLiteral("Photo #3 (2).jpg"));
    QCOMPARE(call("GET", withDevice(mediaPath)).json().value(QStringLiteral("media")).toArray().size(), 2);

    // The id contains a '#', which must be encoded or it would start a URL fragment.
    const QString mediumPath = mediaPath + QLatin1Char('/') + encoded(QStringLiteral("Photo #3.jpg"));
    // The raw rendition is byte for byte the uploaded file. The rendition routes are called
    // without any deviceId.
    QCOMPARE(call("GET", mediumPath + QStringLiteral("/raw")).body, picture);
    const Answer preview = call("GET", mediumPath + QStringLiteral("/preview"));
    QCOMPARE(preview.contentType, QByteArrayLiteral("image/jpeg"));
    // The 2000 × 1000 original scales to a 1280 × 640 preview and a 256 × 128 thumbnail, both
    // keeping the 2:1 ratio.
    QCOMPARE(QImage::fromData(preview.body).size(), QSize(1280, 640));
    QCOMPARE(QImage::fromData(call("GET", mediumPath + QStringLiteral("/thumbnail")).body).size(),
             QSize(256, 128));

    const Answer edited = upload(withDevice(mediumPath + QStringLiteral("/edited")),
                                 QStringLiteral("Photo #3.jpg"), jpeg(300, 200), "PUT");
    QCOMPARE(edited.status, 200);
    // After the edit, the preview comes from the 300 × 200 picture and is not enlarged to 1280
    // wide.
    QCOMPARE(QImage::fromData(call("GET", mediumPath + QStringLiteral("/preview")).body).size(),
             QSize(300, 200));
    QCOMPARE(call("DELETE", withDevice(mediumPath)).status, 204);
    // Once the medium is deleted, its raw route answers MEDIA_NOT_FOUND.
    QCOMPARE(call("GET", mediumPath + QStringLiteral("/raw")).json()[u"error"][u"code"].toString(),
             QStringLiteral("MEDIA_NOT_FOUND"));

    // Uploads, the edit and the deletion each told the socket.
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 4, kWaitMs);
    // Collects the four event types in the order the calls were made.
    QStringList types;
    for (const QList<QVariant> &message : std::as_const(messages))
        types << QJsonDocument::fromJson(message.first().toString().toUtf8()).object()[u"type"].toString();
    QCOMPARE(types, QStringList({QStringLiteral("media_uploaded"), QStringLiteral("media_uploaded"),
                                 QStringLiteral("media_updated"), QStringLiteral("media_deleted")}));
}

void TestPracticeSim::keepsItsDataAcrossARestart()
{
    const QString folder = m_data.filePath(QStringLiteral("restart"));
    // Both runs use the same folder, and that folder is what carries the data from one run to the
    // next.
    start(folder);
    QCOMPARE(call("POST", withDevice(userPath())).status, 201);
    const QString patientId = call("POST", withDevice(userPath() + QStringLiteral("/patients")),
                                   "application/json", R"({"firstName":"Léa","lastName":"Fontaine"})")
                                  .json()[u"id"]
                                  .toString();
    QCOMPARE(
        upload(withDevice(userPath() + QStringLiteral("/patients/") + patientId + QStringLiteral("/medias")),
               QStringLiteral("a.jpg"), jpeg(64, 64))
            .status,
        200);
    stop();

    // Started again on the same folder, the simulator must list the one patient and count the one
    // photo uploaded before the stop.
    start(folder);
    const QJsonArray patients =
        call("GET", withDevice(userPath() + QStringLiteral("/patients"))).json()[u"patients"].toArray();
    QCOMPARE(patients.size(), 1);
    QCOMPARE(patients.first()[u"lastName"].toString(), QStringLiteral("Fontaine"));
    // The stats route counts photos across the user's patients; here there is just the one.
    QCOMPARE(call("GET", withDevice(userPath() + QStringLiteral("/stats"))).json()[u"photosCount"].toInt(),
             1);
}

void TestPracticeSim::answersAForcedFailureOnceAsAsked()
{
    start(m_data.filePath(QStringLiteral("failure")));
    // The scripted failure matches GET requests whose path starts with /api/status. It answers 500
    // with an HTML body and is used up after one match.
    QCOMPARE(call("POST", QStringLiteral("/sim/fail"), "application/json",
                  R"({"method":"GET","pathPrefix":"/api/status","status":500,"body":"html","times":1})")
                 .status,
             204);
    const Answer failed = call("GET", QStringLiteral("/api/status"));
    QCOMPARE(failed.status, 500);
    QVERIFY(failed.contentType.startsWith("text/html"));
    // The next identical call succeeds, which shows that times:1 was honoured.
    QCOMPARE(call("GET", QStringLiteral("/api/status")).status, 200);
}

void TestPracticeSim::playsAnotherWorkstationWithTheEventsOfItsRestRoutes()
{
    start(m_data.filePath(QStringLiteral("workstation")),
          {QStringLiteral("--seed"), QStringLiteral("sample")});
    // The seeded sample account, with the same id as PracticeSimProcess::sampleUserId.
    const QString user = QStringLiteral("cabinet-demo@veltaro.test");
    // The device id that events carry when the workstation body names none. The rename below names
    // its own device, front-desk.
    const QString other = QStringLiteral("sim-other-workstation");
    const QString patientsPath =
        QStringLiteral("/api/users/") + encoded(user) + QStringLiteral("/patients?deviceId=") + kDevice;
    // The seed's patient count, checked again after the deletion at the end.
    const qsizetype samplePatients = call("GET", patientsPath).json()[u"patients"].toArray().size();
    QVERIFY(samplePatients > 0);

    QWebSocket socket;
    QSignalSpy messages(&socket, &QWebSocket::textMessageReceived);
    openChannel(socket, messages, user);
    if (QTest::currentTestFailed())
        return;

    // Posts one action to /sim/workstation and returns the answer.
    const auto workstation = [this](const QJsonObject &body) {
        return call("POST", QStringLiteral("/sim/workstation"), "application/json",
                    QJsonDocument(body).toJson(QJsonDocument::Compact));
    };
    // The next event, which must hold exactly the keys of the REST route's event.
    const auto nextEvent = [&messages](const QString &type, const QString &deviceId, QStringList keys) {
        // An empty object means that no message arrived within kWaitMs, or that the message had
        // the wrong type, device or keys. The comparisons after each call then fail.
        if (messages.isEmpty() && !messages.wait(kWaitMs))
            return QJsonObject();
        const QJsonObject event =
            QJsonDocument::fromJson(messages.takeFirst().first().toString().toUtf8()).object();
        // Every event also carries these four keys in addition to the route-specific ones. keys is
        // a copy, so the caller's list is left untouched.
        keys << QStringLiteral("type") << QStringLiteral("userId") << QStringLiteral("eventId")
             << QStringLiteral("deviceId");
        QStringList actual = event.keys();
        actual.sort();
        keys.sort();
        // Both lists are sorted, so the order in which the keys come does not matter.
        if (event[u"type"].toString() != type || event[u"deviceId"].toString() != deviceId ||
            actual != keys) {
            qWarning() << "unexpected event" << event;
            return QJsonObject();
        }
        return event;
    };

    const Answer created = workstation({{QStringLiteral("userId"), user},
                                        {QStringLiteral("action"), QStringLiteral("createPatient")},
                                        {QStringLiteral("firstName"), QStringLiteral("Zoé")},
                                        {QStringLiteral("lastName"), QStringLiteral("Arnaud")}});
    QCOMPARE(created.status, 200);
    const QString patientId = created.json()[u"id"].toString();
    QVERIFY(!QUuid::fromString(patientId).isNull());
    // The pushed patient must equal the action's answer, just as with the REST route.
    QJsonObject event = nextEvent(QStringLiteral("patient_created"), other, {QStringLiteral("patient")});
    QCOMPARE(event[u"userId"].toString(), user);
    QCOMPARE(event[u"patient"].toObject(), created.json());

    const Answer renamed = workstation({{QStringLiteral("userId"), user},
                                        {QStringLiteral("action"), QStringLiteral("renamePatient")},
                                        {QStringLiteral("patientId"), patientId},
                                        {QStringLiteral("firstName"), QStringLiteral("Zoé")},
                                        {QStringLiteral("lastName"), QStringLiteral("Arnaud-Petit")},
                                        {QStringLiteral("deviceId"), QStringLiteral("front-desk")}});
    QCOMPARE(renamed.status, 200);
    QCOMPARE(renamed.json()[u"lastName"].toString(), QStringLiteral("Arnaud-Petit"));
    // The deviceId given in the body is the one the event carries.
    event = nextEvent(QStringLiteral("patient_updated"), QStringLiteral("front-desk"),
                      {QStringLiteral("patient")});
    QCOMPARE(event[u"patient"].toObject(), renamed.json());

    const QJsonObject addMedia{{QStringLiteral("userId"), user},
                               {QStringLiteral("action"), QStringLiteral("addMedia")},
                               {QStringLiteral("patientId"), patientId}};
    // No picture is sent with addMedia. fileName, when given, becomes the new medium's id.
    QJsonObject named = addMedia;
    named.insert(QStringLiteral("fileName"), QStringLiteral("Sourire #1.jpg"));
    const Answer added = workstation(named);
    QCOMPARE(added.status, 200);
    QCOMPARE(added.json()[u"id"].toString(), QStringLiteral("Sourire #1.jpg"));
    QCOMPARE(added.json()[u"mimeType"].toString(), QStringLiteral("image/jpeg"));
    event = nextEvent(QStringLiteral("media_uploaded"), other,
                      {QStringLiteral("patient"), QStringLiteral("media")});
    QCOMPARE(event[u"media"].toObject(), added.json());
    QCOMPARE(event[u"patient"][u"id"].toString(), patientId);
    const Answer unnamed = workstation(addMedia);
    QCOMPARE(unnamed.status, 200);
    const QString madeUpName = unnamed.json()[u"id"].toString();
    // Without a fileName, the simulator makes up an id of the form IMG_….jpg.
    QVERIFY2(madeUpName.startsWith(QLatin1String("IMG_")) && madeUpName.endsWith(QLatin1String(".jpg")),
             qPrintable(madeUpName));
    event = nextEvent(QStringLiteral("media_uploaded"), other,
                      {QStringLiteral("patient"), QStringLiteral("media")});
    QCOMPARE(event[u"media"].toObject(), unnamed.json());

    const QString mediaPath = QStringLiteral("/api/users/") + encoded(user) + QStringLiteral("/patients/") +
                              patientId + QStringLiteral("/medias");
    QCOMPARE(call("GET", withDevice(mediaPath)).json()[u"media"].toArray().size(), 2);
    // The named medium serves a decodable raw picture, although the test uploaded none.
    QVERIFY(
        !QImage::fromData(call("GET", mediaPath + QLatin1Char('/') +
                                          encoded(QStringLiteral("Sourire #1.jpg")) + QStringLiteral("/raw"))
                              .body)
             .isNull());

    QCOMPARE(workstation({{QStringLiteral("userId"), user},
                          {QStringLiteral("action"), QStringLiteral("deleteMedia")},
                          {QStringLiteral("patientId"), patientId},
                          {QStringLiteral("mediaId"), QStringLiteral("Sourire #1.jpg")}})
                 .status,
             204);
    // A deletion event carries mediaId instead of a media object.
    event = nextEvent(QStringLiteral("media_deleted"), other,
                      {QStringLiteral("patient"), QStringLiteral("mediaId")});
    QCOMPARE(event[u"mediaId"].toString(), QStringLiteral("Sourire #1.jpg"));
    QCOMPARE(event[u"patient"][u"id"].toString(), patientId);
    const QJsonArray remaining = call("GET", withDevice(mediaPath)).json()[u"media"].toArray();
    QCOMPARE(remaining.size(), 1);
    // Only the unnamed medium is left.
    QCOMPARE(remaining.first()[u"id"].toString(), madeUpName);

    // Retouched elsewhere: a new picture under the same id.
    const Answer edited = workstation({{QStringLiteral("userId"), user},
                                       {QStringLiteral("action"), QStringLiteral("editMedia")},
                                       {QStringLiteral("patientId"), patientId},
                                       {QStringLiteral("mediaId"), madeUpName}});
    // editMedia keeps the id and pushes media_updated.
    QCOMPARE(edited.status, 200);
    QCOMPARE(edited.json()[u"id"].toString(), madeUpName);
    event = nextEvent(QStringLiteral("media_updated"), other,
                      {QStringLiteral("patient"), QStringLiteral("media")});
    QCOMPARE(event[u"media"].toObject(), edited.json());

    // Opened then closed on the other workstation.
    QCOMPARE(workstation({{QStringLiteral("userId"), user},
                          {QStringLiteral("action"), QStringLiteral("openPatient")},
                          {QStringLiteral("patientId"), patientId}})
                 .status,
             204);
    event = nextEvent(QStringLiteral("patient_opened"), other, {QStringLiteral("patient")});
    QCOMPARE(event[u"patient"][u"id"].toString(), patientId);
    // closePatient takes no patientId, yet its event still names the patient that was opened just
    // before.
    QCOMPARE(workstation({{QStringLiteral("userId"), user},
                          {QStringLiteral("action"), QStringLiteral("closePatient")}})
                 .status,
             204);
    event = nextEvent(QStringLiteral("patient_closed"), other, {QStringLiteral("patient")});
    QCOMPARE(event[u"patient"][u"id"].toString(), patientId);

    // Refusals change nothing and push nothing.
    const QJsonObject deletePatient{{QStringLiteral("userId"), user},
                                    {QStringLiteral("action"), QStringLiteral("deletePatient")},
                                    {QStringLiteral("patientId"), patientId}};
    // Each of these four bodies breaks a valid deletePatient in one way: no action, an unknown
    // action, an extra field or a missing field.
    QJsonObject noAction = deletePatient;
    noAction.remove(QStringLiteral("action"));
    QJsonObject unknownAction = deletePatient;
    unknownAction.insert(QStringLiteral("action"), QStringLiteral("archivePatient"));
    QJsonObject unknownField = deletePatient;
    unknownField.insert(QStringLiteral("mediaId"), QStringLiteral("x.jpg"));
    QJsonObject missingField = deletePatient;
    missingField.remove(QStringLiteral("patientId"));
    for (const QJsonObject &body : {noAction, unknownAction, unknownField, missingField}) {
        const Answer refused = workstation(body);
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.json()[u"error"][u"code"].toString(), QStringLiteral("INVALID_BODY"));
    }
    QJsonObject unknownUser = deletePatient;
    unknownUser.insert(QStringLiteral("userId"), QStringLiteral("nobody@example.com"));
    // An unknown user is refused with USER_NOT_FOUND.
    QCOMPARE(workstation(unknownUser).json()[u"error"][u"code"].toString(), QStringLiteral("USER_NOT_FOUND"));
    QJsonObject unknownPatient = deletePatient;
    // A fresh random UUID names no patient.
    unknownPatient.insert(QStringLiteral("patientId"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    const Answer noPatient = workstation(unknownPatient);
    QCOMPARE(noPatient.status, 404);
    QCOMPARE(noPatient.json()[u"error"][u"code"].toString(), QStringLiteral("PATIENT_NOT_FOUND"));
    // Deleting the already deleted medium a second time answers MEDIA_NOT_FOUND.
    QCOMPARE(workstation({{QStringLiteral("userId"), user},
                          {QStringLiteral("action"), QStringLiteral("deleteMedia")},
                          {QStringLiteral("patientId"), patientId},
                          {QStringLiteral("mediaId"), QStringLiteral("Sourire #1.jpg")}})
                 .json()[u"error"][u"code"]
                 .toString(),
             QStringLiteral("MEDIA_NOT_FOUND"));

    // The unchanged deletePatient body still works, so none of the refusals touched the patient.
    QCOMPARE(workstation(deletePatient).status, 204);
    // The first message after the refusals is the deletion's event.
    event = nextEvent(QStringLiteral("patient_deleted"), other, {QStringLiteral("patient")});
    QCOMPARE(event[u"patient"][u"id"].toString(), patientId);
    const QJsonArray patients = call("GET", patientsPath).json()[u"patients"].toArray();
    // The count is back to the seed's, and the deleted id is no longer listed.
    QCOMPARE(patients.size(), samplePatients);
    for (const QJsonValue &patient : patients)
        QVERIFY(patient[u"id"].toString() != patientId);
}

void TestPracticeSim::seedsALargePracticeInOneCall()
{
    start(m_data.filePath(QStringLiteral("bulk")));
    const auto bulk = [this](const QByteArray &body) {
        return call("POST", QStringLiteral("/sim/bulk"), "application/json", body);
    };
    // The user space is made on the way.
    const Answer seeded =
        bulk(QStringLiteral(R"({"userId":"%1","patients":300,"picturesOfFirst":40})").arg(kUser).toUtf8());
    // One call creates 300 patients and 40 pictures for the first of them.
    QCOMPARE(seeded.status, 200);
    QCOMPARE(seeded.json()[u"patientCount"].toInt(), 300);
    QCOMPARE(seeded.json()[u"mediaCount"].toInt(), 40);
    const QString firstId = seeded.json()[u"firstPatientId"].toString();
    QVERIFY(!QUuid::fromString(firstId).isNull());
    // All 300 patients are listed.
    QCOMPARE(call("GET", withDevice(userPath() + QStringLiteral("/patients")))
                 .json()[u"patients"]
                 .toArray()
                 .size(),
             300);

    const QString mediaPath = userPath() + QStringLiteral("/patients/") + firstId + QStringLiteral("/medias");
    const QJsonArray media = call("GET", withDevice(mediaPath)).json()[u"media"].toArray();
    QCOMPARE(media.size(), 40);
    // Every bulk picture is dated at least one day back.
    const QDateTime yesterday = QDateTime::currentDateTimeUtc().addDays(-1);
    for (const QJsonValue &medium : media)
        QVERIFY(QDateTime::fromString(medium[u"mediaDate"].toString(), Qt::ISODateWithMs) <= yesterday);
    // Every picture serves its renditions like an uploaded one.
    const QString someMedium = mediaPath + QStringLiteral("/") + media.at(7)[u"id"].toString();
    // Any one of them, here the eighth, serves a thumbnail.
    const Answer thumbnail = call("GET", someMedium + QStringLiteral("/thumbnail"));
    QCOMPARE(thumbnail.status, 200);
    QVERIFY(!QImage::fromData(thumbnail.body).isNull());
    // Deleting one medium leaves its neighbour readable.
    QCOMPARE(call("DELETE", withDevice(someMedium)).status, 204);
    QCOMPARE(
        call("GET", mediaPath + QStringLiteral("/") + media.at(8)[u"id"].toString() + QStringLiteral("/raw"))
            .status,
        200);

    // A second bulk adds to the first.
    QCOMPARE(bulk(QStringLiteral(R"({"userId":"%1","patients":2})").arg(kUser).toUtf8())
                 .json()[u"patientCount"]
                 .toInt(),
             302);
    // Each of these bodies is refused with 400: no userId, zero patients, a fractional count, and
    // an unknown field.
    for (const QByteArray &refused :
         {QByteArray(R"({"patients":2})"), QByteArray(R"({"userId":"u","patients":0})"),
          QByteArray(R"({"userId":"u","patients":2.5})"),
          QByteArray(R"({"userId":"u","patients":2,"photos":1})")})
        QCOMPARE(bulk(refused).status, 400);
}

void TestPracticeSim::streamsPicturesAddedAndDeletedAtASteadyRate()
{
    start(m_data.filePath(QStringLiteral("stream")));
    // A patient with three stored pictures, so the stream's effect on the store can be checked
    // afterwards.
    const QString patientId =
        call("POST", QStringLiteral("/sim/bulk"), "application/json",
             QStringLiteral(R"({"userId":"%1","patients":2,"picturesOfFirst":3})").arg(kUser).toUtf8())
            .json()[u"firstPatientId"]
            .toString();
    QVERIFY(!patientId.isEmpty());

    QWebSocket socket;
    QSignalSpy messages(&socket, &QWebSocket::textMessageReceived);
    openChannel(socket, messages);
    if (QTest::currentTestFailed())
        return;

    const auto stream = [this](const QJsonObject &body) {
        return call("POST", QStringLiteral("/sim/workstation/stream"), "application/json",
                    QJsonDocument(body).toJson(QJsonDocument::Compact));
    };
    // Asks for nine events at 200 per second, sent under the device id front-desk.
    const QJsonObject body{{QStringLiteral("userId"), kUser},
                           {QStringLiteral("patientId"), patientId},
                           {QStringLiteral("eventsPerSecond"), 200},
                           {QStringLiteral("count"), 9},
                           {QStringLiteral("deviceId"), QStringLiteral("front-desk")}};
    // Taken before the request, as the lower bound for the events' timestamps.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Answer started = stream(body);
    // 202 means the stream runs after the answer, which only echoes the count.
    QCOMPARE(started.status, 202);
    QCOMPARE(started.json()[u"count"].toInt(), 9);
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 9, kWaitMs);
    // A further 200 ms is ample time for a tenth message to show up, given events 5 ms apart.
    QTest::qWait(200);
    QCOMPARE(messages.size(), 9); // and not one more

    // Event ids take the form stream-<number>-<number>. The checks below use the second number as
    // a time in microseconds.
    static const QRegularExpression eventIdForm(QStringLiteral("^stream-(\\d+)-(\\d+)$"));
    QSet<QString> eventIds;
    QList<qint64> sentAt;
    QString uploadedId;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const QJsonObject event =
            QJsonDocument::fromJson(messages.at(i).first().toString().toUtf8()).object();
        // Events alternate, with uploads at even positions and deletions at odd ones. Nine events
        // give five uploads and four deletions, and each deletion removes the picture uploaded
        // just before it.
        const bool upload = i % 2 == 0;
        QCOMPARE(event[u"type"].toString(),
                 upload ? QStringLiteral("media_uploaded") : QStringLiteral("media_deleted"));
        QStringList keys = event.keys();
        keys.sort();
        QStringList expected{
            QStringLiteral("deviceId"), QStringLiteral("eventId"),
            QStringLiteral("patient"),  QStringLiteral("type"),
            QStringLiteral("userId"),   upload ? QStringLiteral("media") : QStringLiteral("mediaId")};
        expected.sort();
        QCOMPARE(keys, expected);
        QCOMPARE(event[u"userId"].toString(), kUser);
        QCOMPARE(event[u"deviceId"].toString(), QStringLiteral("front-desk"));
        QCOMPARE(event[u"patient"][u"id"].toString(), patientId);
        QCOMPARE(event[u"patient"][u"lastName"].toString(), QStringLiteral("Dossier"));
        if (upload) {
            const QJsonObject media = event[u"media"].toObject();
            // keys() comes back in key order, so the expected list is written alphabetically; the
            // media object has exactly these four fields.
            QCOMPARE(media.keys(), QStringList({QStringLiteral("id"), QStringLiteral("mediaDate"),
                                                QStringLiteral("mimeType"), QStringLiteral("size")}));
            QCOMPARE(media[u"mimeType"].toString(), QStringLiteral("image/jpeg"));
            // Each upload uses a new id.
            QVERIFY(media[u"id"].toString() != uploadedId);
            uploadedId = media[u"id"].toString();
        } else {
            QCOMPARE(event[u"mediaId"].toString(), uploadedId);
        }
        const QRegularExpressionMatch match = eventIdForm.match(event[u"eventId"].toString());
        QVERIFY2(match.hasMatch(), qPrintable(event[u"eventId"].toString()));
        QVERIFY(!eventIds.contains(event[u"eventId"].toString()));
        eventIds.insert(event[u"eventId"].toString());
        // The second number is kept as the sending time.
        sentAt.append(match.captured(2).toLongLong());
    }
    // Sent in order, by this machine's clock, about 1/200 s apart: 40 ms from first to last.
    QVERIFY(std::is_sorted(sentAt.cbegin(), sentAt.cend()));
    // Divided by 1000 to give milliseconds, each bound allows one second of slack between the
    // clocks.
    QVERIFY(sentAt.first() / 1000 >= before - 1000);
    QVERIFY(sentAt.last() / 1000 <= QDateTime::currentMSecsSinceEpoch() + 1000);
    // 30000 µs is 30 ms, which leaves 10 ms of slack below the 40 ms expected.
    QVERIFY2(sentAt.last() - sentAt.first() >= 30000,
             qPrintable(QString::number(sentAt.last() - sentAt.first())));

    // Once finished, the stream reports that it stopped after sending all nine.
    const QJsonObject progress = call("GET", QStringLiteral("/sim/workstation/stream")).json();
    QCOMPARE(progress[u"running"].toBool(), false);
    QCOMPARE(progress[u"sent"].toInt(), 9);
    // The store never saw those pictures.
    QCOMPARE(call("GET", withDevice(userPath() + QStringLiteral("/patients/") + patientId +
                                    QStringLiteral("/medias")))
                 .json()[u"media"]
                 .toArray()
                 .size(),
             3);

    QJsonObject noCount = body;
    noCount.insert(QStringLiteral("count"), 0);
    // A count of 0 is refused.
    QCOMPARE(stream(noCount).status, 400);
    QJsonObject unknownPatient = body;
    unknownPatient.insert(QStringLiteral("patientId"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    // An unknown patient is refused with PATIENT_NOT_FOUND.
    QCOMPARE(stream(unknownPatient).json()[u"error"][u"code"].toString(),
             QStringLiteral("PATIENT_NOT_FOUND"));
    // The refused streams must push nothing: after 50 ms the count is still nine.
    QTest::qWait(50);
    QCOMPARE(messages.size(), 9);
}

VELTARO_TEST_MAIN(TestPracticeSim)
#include "test_practice_sim.moc"
