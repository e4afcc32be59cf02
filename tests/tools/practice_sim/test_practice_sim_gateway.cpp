// The simulator's capture gateway seen from outside, the way the client's gateway code and a
// person at the control page meet it: its REST interface on port 5001 of its own address, played
// through the control routes on the practice server's port, which stays up while the gateway is
// switched off.

#include "support/isolated_user_folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// Addresses and a practice port of their own, so that they never meet the simulators of other
// tests; the gateway's port is fixed.
const QString kAddress = QStringLiteral("127.0.0.61");
constexpr int kPort = 42775;
const QString kGatewayAddress = QStringLiteral("127.0.0.62");
// Only checked, never passed to the program: start expects the second ready line to announce the
// gateway on this port, whatever address it is given.
constexpr int kGatewayPort = 5001;
// Given to the simulator by flag or by environment and sent back in X-Gateway-Token; the update
// test's wrong token is this value with only its last byte changed.
const QByteArray kToken = QByteArrayLiteral("test-gateway-update-token-28");
// start always removes this variable from the inherited environment before setting it again, so a
// value left in the runner's environment cannot configure a token that a test did not ask for.
const QString kTokenVariable = QStringLiteral("VELTARO_GATEWAY_UPDATE_TOKEN");
// Folder that every listed fullPath is expected under; the trailing slash lets file names be
// appended directly.
const QString kFolder = QStringLiteral("/DCIM/100CAMERA/");
// Upper bound in milliseconds for process start and stop, for each ready line, for each HTTP call
// and for each QTRY wait.
constexpr int kWaitMs = 10000;

// One HTTP exchange reduced to what the tests compare; status stays 0 when no HTTP response
// arrived, as when the gateway is switched off or restarting.
struct Answer
{
    int status = 0;
    // Tells a refused connection apart from an aborted one when status is 0.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray contentType;
    QByteArray body;
    // A body that is not JSON, or is an array, yields an empty object, so a comparison fails
    // instead of the test crashing.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // Used for /camera/files and /logs; any body that is not a JSON array gives an empty array.
    QJsonArray list() const { return QJsonDocument::fromJson(body).array(); }
};

QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Keeps list order, so listings are compared as whole ordered lists.
QStringList fullPaths(const QJsonArray &files)
{
    QStringList paths;
    for (const QJsonValue &file : files)
        paths.append(file[u"fullPath"].toString());
    return paths;
}

QString query(const QString &fullPath)
{
    // Percent-encodes the path so that slashes, spaces and the accented letter in "IMG 0042 é.JPG"
    // survive the strict URL parsing in call; a space, for example, becomes %20.
    return QStringLiteral("?fullPath=") + QString::fromLatin1(QUrl::toPercentEncoding(fullPath));
}

// The gateway's error body: a message and a stack trace of texts.
bool isGatewayError(const Answer &answer)
{
    // Both parts are required: an empty message, or a stackTrace that is missing or not an array,
    // means the answer is not the gateway's error shape.
    return !answer.json()[u"message"].toString().isEmpty() && answer.json()[u"stackTrace"].isArray();
}
} // namespace

// Each test runs its own simulator process through start, reaches its practice and gateway ports
// through call, and cleanup stops it and checks that it exited with code 0.
class TestPracticeSimGateway : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Runs after every test function and every data row, so each row meets a freshly started
    // process.
    void cleanup();

    void refusesAGatewayAddressOutsideLoopback_data();
    void refusesAGatewayAddressOutsideLoopback();
    void describesItselfWithAndWithoutCamera();
    void servesThePicturesTakenUntilTheyAreDeleted();
    void releaseForgetsFilesUnlessTheGatewayIsOld();
    void servesItsLogFilesAndAnUnsafeOneOnDemand();
    void acceptsAnUpdateOnlyWithItsToken_data();
    void acceptsAnUpdateOnlyWithItsToken();
    void vanishesWhenSwitchedOffAndAnswersAgainWhenOn();
    void startsAsAnOldGatewayWithAnUnsafeLogFromItsFlags();
    void restartsIntoThePublishedVersionWhoseScriptItReceived();

private:
    // The default gives the gateway its token by flag; a test that passes its own list replaces it
    // entirely, so it has no token unless it adds the flag itself.
    void start(const QStringList &gatewayArguments = {QStringLiteral("--gateway-token"),
                                                      QString::fromLatin1(kToken)},
               const QByteArray &environmentToken = {});
    void stop();
    // Synchronous request: waits at most kWaitMs for the reply, then returns whatever status,
    // error and body arrived.
    Answer call(const QString &address, int port, const QByteArray &method, const QString &pathAndQuery,
                const QByteArray &body = {}, const QByteArray &token = {});
    Answer gateway(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                   const QByteArray &token = {})
    {
        return call(kGatewayAddress, kGatewayPort, method, pathAndQuery, body, token);
    }
    // POST on a control route of the practice port.
    Answer control(const QString &route, const QByteArray &body = "{}")
    {
        // The default body "{}" is a valid empty patch, so routes such as pictures and reset use
        // their defaults.
        return call(kAddress, kPort, "POST", QStringLiteral("/sim/gateway/") + route, body);
    }
    // Empty when the gateway does not answer, since the body is then not a JSON array.
    QJsonArray cameraFiles() { return gateway("GET", QStringLiteral("/camera/files")).list(); }

    // Resolved once, relative to the test executable's folder.
    QString m_program;
    // Created once for the whole test case and passed as --data to every run, so all runs share
    // it; refused runs use a subfolder of it.
    QTemporaryDir m_data;
    QProcess m_process;
    // Standard error of the current run, cleared by start and filled only by stop.
    QByteArray m_log;
    // One manager for all calls, so connections to the gateway are reused; the power test checks
    // that switching off closes these as well.
    QNetworkAccessManager m_network;
};

void TestPracticeSimGateway::initTestCase()
{
    // The binary is expected in a bin folder beside the test executable's own folder.
    m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/practice-sim");
    QVERIFY2(QFileInfo::exists(m_program), qPrintable(m_program + QStringLiteral(" is not built")));
    QVERIFY(m_data.isValid());
    // Requests to the loopback addresses go straight to the simulator rather than through any
    // proxy the environment configures.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

void TestPracticeSimGateway::cleanup()
{
    // Stopping here still happens when a failed QVERIFY or QCOMPARE returns early from the test.
    stop();
}

void TestPracticeSimGateway::start(const QStringList &gatewayArguments, const QByteArray &environmentToken)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed first so the only token in the environment is the one this run asks for.
    environment.remove(kTokenVariable);
    if (!environmentToken.isEmpty())
        environment.insert(kTokenVariable, QString::fromLatin1(environmentToken));
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(m_program);
    // Not quiet: the log is checked for what it must and must not say.
    m_process.setArguments(QStringList{QStringLiteral("--listen"), kAddress, QStringLiteral("--port"),
                                       QString::number(kPort), QStringLiteral("--cloud-port"),
                                       QStringLiteral("0"), QStringLiteral("--data"), m_data.path(),
                                       QStringLiteral("--gateway"), kGatewayAddress} +
                           gatewayArguments);
    // Cleared before start so the checks in acceptsAnUpdateOnlyWithItsToken see only this run's
    // output.
    m_log.clear();
    m_process.start();
    QVERIFY(m_process.waitForStarted(kWaitMs));
    // Collects the first two standard-output lines that are not cloud announcements; their order
    // matters, because the comparison expects the practice line before the gateway line.
    QStringList ready;
    while (ready.size() < 2) {
        // Waits for a full line or for the process to stop; if it stopped, the next check fails
        // and shows its standard error.
        QTRY_VERIFY_WITH_TIMEOUT(m_process.canReadLine() || m_process.state() != QProcess::Running, kWaitMs);
        QVERIFY2(m_process.canReadLine(), m_process.readAllStandardError().constData());
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        // Skipped so that a run given a cloud port, as in the restart test, still reaches its two
        // ready lines.
        if (!line.startsWith(QLatin1String("practice-sim: cloud on"))) // when a test turns the cloud on
            ready.append(line);
    }
    QCOMPARE(
        ready,
        (QStringList{
            QStringLiteral("practice-sim: listening on http://%1:%2").arg(kAddress).arg(kPort),
            QStringLiteral("practice-sim: gateway on http://%1:%2").arg(kGatewayAddress).arg(kGatewayPort)}));
}

void TestPracticeSimGateway::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // On Unix terminate sends SIGTERM, so the simulator must exit normally with code 0 on that
    // signal for the checks below to pass.
    m_process.terminate();
    QVERIFY(m_process.waitForFinished(kWaitMs));
    // Read only after exit, so m_log holds all standard error written during the run; standard
    // output after the ready lines is not kept.
    m_log += m_process.readAllStandardError();
    QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process.exitCode(), 0);
}

Answer TestPracticeSimGateway::call(const QString &address, int port, const QByteArray &method,
                                    const QString &pathAndQuery, const QByteArray &body,
                                    const QByteArray &token)
{
    // StrictMode makes a malformed path give an invalid URL instead of being quietly corrected,
    // which is why paths go through query.
    QNetworkRequest request(
        QUrl::fromEncoded(QStringLiteral("http://%1:%2%3").arg(address).arg(port).arg(pathAndQuery).toUtf8(),
                          QUrl::StrictMode));
    // Only requests with a body carry a JSON content type, so bodiless GET and DELETE send none; a
    // raw script body is still tagged as JSON.
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // An empty token sends no header at all, which is the "no token sent" case expecting 401.
    if (!token.isEmpty())
        request.setRawHeader(QByteArrayLiteral("X-Gateway-Token"), token);
    // sendCustomRequest lets one helper send GET, POST and DELETE, with or without a body.
    QNetworkReply *const reply = m_network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    // Whichever comes first, the timer or the reply's finished signal, quits the loop.
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // On timeout the reply is aborted, so no HTTP status is read and the answer keeps status 0.
    if (!reply->isFinished())
        reply->abort();
    // An absent status attribute converts to 0, the value tests compare against when the gateway
    // is down.
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    // Freed only once control returns to an event loop, after the answer has copied everything it
    // needs.
    reply->deleteLater();
    return answer;
}

void TestPracticeSimGateway::refusesAGatewayAddressOutsideLoopback_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("the gateway's own subnet") << QStringLiteral("192.168.20.50");
    QTest::newRow("every interface") << QStringLiteral("0.0.0.0");
    QTest::newRow("a host name") << QStringLiteral("localhost");
}

void TestPracticeSimGateway::refusesAGatewayAddressOutsideLoopback()
{
    QFETCH(QString, address);
    // Started directly instead of through start, because the run must fail before it prints any
    // ready line.
    QProcess refused;
    refused.start(m_program,
                  {QStringLiteral("--listen"), kAddress, QStringLiteral("--data"),
                   m_data.filePath(QStringLiteral("refused")), QStringLiteral("--gateway"), address});
    QVERIFY(refused.waitForFinished(kWaitMs));
    QCOMPARE(refused.exitCode(), 1);
    QVERIFY(refused.readAllStandardOutput().isEmpty());
    const QByteArray problem = refused.readAllStandardError();
    QVERIFY2(problem.contains("--gateway") && problem.contains("127.0.0.0/8"), problem.constData());
}

void TestPracticeSimGateway::describesItselfWithAndWithoutCamera()
{
    start();
    const Answer initial = gateway("GET", QStringLiteral("/gateway/info"));
    QCOMPARE(initial.status, 200);
    QCOMPARE(initial.contentType, QByteArrayLiteral("application/json"));
    // The camera every fresh attach is expected to describe, reused after reattaching below.
    const QJsonObject standardCamera =
        parsed(R"({"name":"IOC-2 intra-oral camera","capabilities":{"events":true,
        "uilock":false,"capturetarget":true,"batteryPercent":64}})");
    // Starting description: the gateway's default name, version "116" as a string and battery 87,
    // with the standard camera.
    QCOMPARE(initial.json(), (QJsonObject{{QStringLiteral("gateway"), parsed(R"({"name":"BOX-SIM-01",
                                                                            "version":"116","batteryPercent":87})")},
                                          {QStringLiteral("camera"), standardCamera}}));

    // The device patch replaces all three fields, and a fractional battery such as 57.9 is kept
    // exactly.
    QCOMPARE(control(QStringLiteral("device"),
                     R"({"name":"Box du cabinet","version":"117-dev","batteryPercent":57.9})")
                 .status,
             200);
    // A null clears the camera's name and battery, and capabilities merge: only uilock changes,
    // while events and capturetarget keep their values.
    QCOMPARE(control(QStringLiteral("camera"),
                     R"({"name":null,"batteryPercent":null,"capabilities":{"uilock":true}})")
                 .status,
             200);
    QCOMPARE(gateway("GET", QStringLiteral("/gateway/info")).json(),
             parsed(R"({"gateway":{"name":"Box du cabinet","version":"117-dev","batteryPercent":57.9},
                        "camera":{"name":null,"capabilities":{"events":true,"uilock":true,"capturetarget":true,
                                  "batteryPercent":null}}})"));

    // Detached, the camera is no longer described at all; attached again, it is the standard one.
    QCOMPARE(control(QStringLiteral("camera"), R"({"attached":false})").status, 200);
    const QJsonObject detached = gateway("GET", QStringLiteral("/gateway/info")).json();
    QVERIFY(!detached.contains(QStringLiteral("camera")));
    QCOMPARE(detached[u"gateway"][u"name"].toString(), QStringLiteral("Box du cabinet"));
    // While detached, a camera patch that changes name or battery is a conflict (409) rather than
    // a silent no-op.
    const QList<QByteArray> refusedWhileDetached = {R"({"name":"Other"})", R"({"batteryPercent":10})"};
    for (const QByteArray &body : refusedWhileDetached)
        QCOMPARE(control(QStringLiteral("camera"), body).status, 409);
    // Reattaching restores the standard camera, not the patched one.
    QCOMPARE(control(QStringLiteral("camera"), R"({"attached":true})").status, 200);
    QCOMPARE(gateway("GET", QStringLiteral("/gateway/info")).json()[u"camera"].toObject(), standardCamera);

    // Each is refused with 400: a battery above 100, an empty name, an unknown field and a body
    // that is not JSON.
    const QList<QByteArray> invalid = {R"({"batteryPercent":101})", R"({"name":""})", R"({"colour":"red"})",
                                       "not json"};
    for (const QByteArray &body : invalid)
        QCOMPARE(control(QStringLiteral("device"), body).status, 400);
}

void TestPracticeSimGateway::servesThePicturesTakenUntilTheyAreDeleted()
{
    start();
    // Compared as raw bytes, so an empty camera must list exactly "[]".
    QCOMPARE(gateway("GET", QStringLiteral("/camera/files")).body, QByteArrayLiteral("[]"));
    // The two clock readings bracket the request, so the timestamps of the pictures taken must be
    // milliseconds since the epoch within that window.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // count 3 makes IMG_0001 to IMG_0003 in one request, and its answer lists them under files.
    const Answer taken = control(QStringLiteral("pictures"), R"({"count":3})");
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(taken.status, 200);
    // Without count, one picture is taken; its number follows on as IMG_0004, and its extension
    // follows the given mimeType, giving .PNG.
    QCOMPARE(control(QStringLiteral("pictures"), R"({"mimeType":"image/png"})").status, 200);
    // An explicit fileName is kept as given, with its space and accent; a null mimeType leaves the
    // entry without one, and a timestamp of 0 is kept as 0.
    QCOMPARE(
        control(QStringLiteral("pictures"), R"({"fileName":"IMG 0042 é.JPG","mimeType":null,"timestamp":0})")
            .status,
        200);

    const QJsonArray files = cameraFiles();
    // The listing is in the order the pictures were taken.
    QCOMPARE(fullPaths(files),
             (QStringList{kFolder + QStringLiteral("IMG_0001.JPG"), kFolder + QStringLiteral("IMG_0002.JPG"),
                          kFolder + QStringLiteral("IMG_0003.JPG"), kFolder + QStringLiteral("IMG_0004.PNG"),
                          kFolder + QStringLiteral("IMG 0042 é.JPG")}));
    for (qsizetype i = 0; i < 3; ++i) {
        const QJsonValue file = files.at(i);
        // The first three entries must equal, field for field, what the pictures answer returned.
        QCOMPARE(file, taken.json()[u"files"][i]);
        QCOMPARE(file[u"mimeType"].toString(), QStringLiteral("image/jpeg"));
        QVERIFY(file[u"timestamp"].toInteger() >= before && file[u"timestamp"].toInteger() <= after);
    }
    QCOMPARE(files.at(3)[u"mimeType"].toString(), QStringLiteral("image/png"));
    QVERIFY(!files.at(4).toObject().contains(QStringLiteral("mimeType")));
    QCOMPARE(files.at(4)[u"timestamp"].toInteger(), 0);

    // Each download is the picture itself, of the size listed, in the format announced.
    const QList<QByteArray> formats = {"JPEG", "JPEG", "JPEG", "PNG", "JPEG"};
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Answer download = gateway("GET", QStringLiteral("/camera/file/download") +
                                                   query(files.at(i)[u"fullPath"].toString()));
        QCOMPARE(download.status, 200);
        QCOMPARE(download.body.size(), files.at(i)[u"size"].toInteger());
        QVERIFY(!QImage::fromData(download.body, formats.at(i).constData()).isNull());
    }

    const QString first = kFolder + QStringLiteral("IMG_0001.JPG");
    // A successful delete answers 204, with no body.
    QCOMPARE(gateway("DELETE", QStringLiteral("/camera/file/delete") + query(first)).status, 204);
    QCOMPARE(cameraFiles().size(), 4);
    QVERIFY(!fullPaths(cameraFiles()).contains(first));
    // After deletion both the download and a second delete give 404 in the gateway's error shape.
    const QList<QPair<QByteArray, QString>> missing = {
        {"GET", QStringLiteral("/camera/file/download") + query(first)},
        {"DELETE", QStringLiteral("/camera/file/delete") + query(first)},
    };
    for (const auto &[method, path] : missing) {
        const Answer gone = gateway(method, path);
        QCOMPARE(gone.status, 404);
        QVERIFY(isGatewayError(gone));
    }
    // Without fullPath the request is refused with 400, not treated as a missing file.
    const Answer noPath = gateway("DELETE", QStringLiteral("/camera/file/delete"));
    QCOMPARE(noPath.status, 400);
    QVERIFY(isGatewayError(noPath));

    // Pictures as heavy as a camera's: padded to the size asked for, still decoding as drawn; a
    // size below the drawn picture's leaves it as it is.
    const QList<QPair<QByteArray, qint64>> sizes = {{R"({"count":2,"size":6000000})", 6000000},
                                                    {R"({"size":1})", -1}};
    for (const auto &[body, expected] : sizes) {
        // The first body takes two padded pictures and the second takes one, each listed with its
        // size.
        const QJsonArray heavy = control(QStringLiteral("pictures"), body).json()[u"files"].toArray();
        QVERIFY(!heavy.isEmpty());
        for (const QJsonValue &file : heavy) {
            const QByteArray bytes =
                gateway("GET", QStringLiteral("/camera/file/download") + query(file[u"fullPath"].toString()))
                    .body;
            QCOMPARE(bytes.size(), file[u"size"].toInteger());
            QVERIFY(expected < 0 ? bytes.size() < 6000000 : bytes.size() == expected);
            // Padding changes the byte count, never the decoded picture, which stays 1280 by 960.
            QCOMPARE(QImage::fromData(bytes, "JPEG").size(), QSize(1280, 960));
        }
    }
    // A size of 0 is refused, although a size of 1 is accepted and just left unpadded.
    QCOMPARE(control(QStringLiteral("pictures"), R"({"size":0})").status, 400);

    // The files belong to the camera: detached, it takes none and the gateway lists none.
    QCOMPARE(control(QStringLiteral("camera"), R"({"attached":false})").status, 200);
    QCOMPARE(cameraFiles().size(), 0);
    // Taking pictures without a camera is a conflict, like patching it.
    QCOMPARE(control(QStringLiteral("pictures")).status, 409);
}

void TestPracticeSimGateway::releaseForgetsFilesUnlessTheGatewayIsOld()
{
    start();
    QCOMPARE(control(QStringLiteral("pictures"), R"({"count":3})").status, 200);
    // Three paths, one of them never taken: the answer counts only the two that existed, and the
    // unknown one does not fail the request.
    const Answer released =
        gateway("POST", QStringLiteral("/camera/files/release"),
                R"({"fullPaths":["/DCIM/100CAMERA/IMG_0001.JPG","/DCIM/100CAMERA/IMG_0003.JPG",
                                                     "/DCIM/100CAMERA/IMG_9999.JPG"]})");
    QCOMPARE(released.status, 200);
    QCOMPARE(released.json()[u"released"].toInt(), 2);
    // Released files leave the listing; only IMG_0002 remains.
    QCOMPARE(fullPaths(cameraFiles()), QStringList{kFolder + QStringLiteral("IMG_0002.JPG")});
    // The list must come under fullPaths; any other key is a bad request.
    QCOMPARE(gateway("POST", QStringLiteral("/camera/files/release"), R"({"paths":[]})").status, 400);

    // An old gateway does not have the route at all.
    const QByteArray releaseSecond = R"({"fullPaths":["/DCIM/100CAMERA/IMG_0002.JPG"]})";
    const Answer old = control(QStringLiteral("release-route"), R"({"available":false})");
    QCOMPARE(old.status, 200);
    // toBool(true) makes a missing releaseRoute field fail, since only an explicit false passes.
    QCOMPARE(old.json()[u"releaseRoute"].toBool(true), false);
    const Answer refused = gateway("POST", QStringLiteral("/camera/files/release"), releaseSecond);
    QCOMPARE(refused.status, 404);
    // Without the route the answer is 404 in the gateway's error shape, and the file stays listed.
    QVERIFY(isGatewayError(refused));
    QCOMPARE(cameraFiles().size(), 1);

    QCOMPARE(control(QStringLiteral("release-route"), R"({"available":true})").status, 200);
    // Turned back on, the same request releases the last file.
    QCOMPARE(gateway("POST", QStringLiteral("/camera/files/release"), releaseSecond).status, 200);
    QCOMPARE(cameraFiles().size(), 0);
}

void TestPracticeSimGateway::servesItsLogFilesAndAnUnsafeOneOnDemand()
{
    start();
    // One picture first, so the newest log holds its capture line.
    QCOMPARE(control(QStringLiteral("pictures")).status, 200);
    const QJsonArray logs = gateway("GET", QStringLiteral("/logs")).list();
    QStringList names;
    QList<QDateTime> dates;
    for (const QJsonValue &log : logs) {
        names.append(log[u"fileName"].toString());
        // lastModified must parse as ISO 8601 with milliseconds; an invalid date fails at once.
        dates.append(QDateTime::fromString(log[u"lastModified"].toString(), Qt::ISODateWithMs));
        QVERIFY(dates.constLast().isValid());
        QVERIFY(!log[u"content"].toString().isEmpty());
    }
    // Three logs, the current one first and then its numbered rotations.
    QCOMPARE(names, (QStringList{QStringLiteral("gateway.log"), QStringLiteral("gateway.log.1"),
                                 QStringLiteral("gateway.log.2")}));
    // Strictly decreasing dates: the listing runs from newest to oldest.
    QVERIFY(dates.at(0) > dates.at(1) && dates.at(1) > dates.at(2));
    QVERIFY(logs.at(0)[u"content"].toString().contains(QStringLiteral("IMG_0001.JPG captured")));
    // latest answers the whole first entry of the listing, content included.
    QCOMPARE(gateway("GET", QStringLiteral("/logs/latest")).json(), logs.at(0).toObject());

    QCOMPARE(control(QStringLiteral("evil-log"), R"({"present":true})").status, 200);
    const QString evil = QStringLiteral("../../evil.exe");
    const QJsonArray withEvil = gateway("GET", QStringLiteral("/logs")).list();
    QCOMPARE(withEvil.size(), 4);
    // The added entry's name climbs two folders up, and it is listed after the three real logs.
    QCOMPARE(withEvil.last()[u"fileName"].toString(), evil);
    // Even so, latest now answers this entry instead of the first one listed.
    QCOMPARE(gateway("GET", QStringLiteral("/logs/latest")).json()[u"fileName"].toString(), evil);
}

void TestPracticeSimGateway::acceptsAnUpdateOnlyWithItsToken_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("environmentToken");
    QTest::addColumn<QByteArray>("sentToken");
    QTest::addColumn<int>("status");
    const QStringList tokenFlag{QStringLiteral("--gateway-token"), QString::fromLatin1(kToken)};
    // Same length, only the last byte differs, so the answer is 403 rather than the 401 for a
    // missing token.
    QByteArray wrong = kToken;
    wrong.back() = '9';
    QTest::newRow("no token sent") << tokenFlag << QByteArray() << QByteArray() << 401;
    QTest::newRow("a wrong token") << tokenFlag << QByteArray() << wrong << 403;
    QTest::newRow("the token of the flag") << tokenFlag << QByteArray() << kToken << 200;
    // The environment alone configures the token, with no flag.
    QTest::newRow("the token of the environment") << QStringList() << kToken << kToken << 200;
    // Without any configured token, even the real one is refused with 403.
    QTest::newRow("no token configured") << QStringList() << QByteArray() << kToken << 403;
}

void TestPracticeSimGateway::acceptsAnUpdateOnlyWithItsToken()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, environmentToken);
    QFETCH(QByteArray, sentToken);
    QFETCH(int, status);
    start(arguments, environmentToken);
    const QByteArray script = QByteArrayLiteral("#!/bin/sh\nrm -rf /tmp/should-never-run\nexit 1\n");
    // The script is sent raw as the update body with the row's token; rows that send none carry no
    // header.
    const Answer answer = gateway("POST", QStringLiteral("/gateway/update"), script, sentToken);
    QCOMPARE(answer.status, status);
    if (status != 200)
        QVERIFY(isGatewayError(answer));
    // The practice port's state route counts updates, showing whether a refused update was stored
    // at all.
    const QJsonObject updates =
        call(kAddress, kPort, "GET", QStringLiteral("/sim/gateway/state")).json()[u"updates"].toObject();
    QCOMPARE(updates[u"received"].toInt(), status == 200 ? 1 : 0);
    // Accepted updates record their byte count; refused ones leave the count at 0.
    QCOMPARE(updates[u"lastBytes"].toInteger(), status == 200 ? script.size() : 0);

    // Stopped before the log checks, because m_log is filled only by stop.
    stop();
    // The byte count is logged only for an accepted update.
    QCOMPARE(m_log.contains(QStringLiteral("update of %1 bytes received").arg(script.size()).toUtf8()),
             status == 200);
    QVERIFY2(!m_log.contains(kToken), "the token must never be logged");
}

void TestPracticeSimGateway::vanishesWhenSwitchedOffAndAnswersAgainWhenOn()
{
    start();
    QCOMPARE(control(QStringLiteral("pictures")).status, 200);
    // The control page is also served on the gateway's own port, as HTML.
    const Answer page = gateway("GET", QStringLiteral("/sim/gateway"));
    QCOMPARE(page.status, 200);
    QVERIFY(page.contentType.startsWith("text/html"));
    QVERIFY(page.body.contains("Prendre une photo"));

    // The connection kept open by the requests above goes as well.
    const Answer off = control(QStringLiteral("power"), R"({"on":false})");
    QCOMPARE(off.status, 200);
    // toBool(true) makes a missing on field fail; only an explicit false passes.
    QCOMPARE(off.json()[u"on"].toBool(true), false);
    const Answer gone = gateway("GET", QStringLiteral("/gateway/info"));
    // Status 0 with a refused connection means nothing listens on the gateway port anymore, rather
    // than an HTTP error.
    QCOMPARE(gone.status, 0);
    QCOMPARE(gone.error, QNetworkReply::ConnectionRefusedError);
    // The practice port still serves the page and the routes to switch it on again.
    QCOMPARE(call(kAddress, kPort, "GET", QStringLiteral("/sim/gateway")).body, page.body);

    // Switched on again through the practice port, with no restart of the process.
    QCOMPARE(control(QStringLiteral("power"), R"({"on":true})").json()[u"on"].toBool(), true);
    QCOMPARE(gateway("GET", QStringLiteral("/gateway/info")).status, 200);
    // Its memory outlived the outage.
    QCOMPARE(fullPaths(cameraFiles()), QStringList{kFolder + QStringLiteral("IMG_0001.JPG")});
}

void TestPracticeSimGateway::startsAsAnOldGatewayWithAnUnsafeLogFromItsFlags()
{
    // This list replaces the default arguments, so this run has no token.
    start({QStringLiteral("--gateway-no-release"), QStringLiteral("--gateway-evil-log")});
    const Answer state = call(kAddress, kPort, "GET", QStringLiteral("/sim/gateway/state"));
    // Both flags show up in the practice port's state: release route off and unsafe log on.
    QCOMPARE(state.json()[u"releaseRoute"].toBool(true), false);
    QCOMPARE(state.json()[u"evilLog"].toBool(), true);
    // Even a well-formed release is answered 404 because of the flag.
    QCOMPARE(gateway("POST", QStringLiteral("/camera/files/release"), R"({"fullPaths":[]})").status, 404);
    QCOMPARE(gateway("GET", QStringLiteral("/logs/latest")).json()[u"fileName"].toString(),
             QStringLiteral("../../evil.exe"));

    // A reset goes back to these flags, not to the defaults.
    QCOMPARE(control(QStringLiteral("release-route"), R"({"available":true})").status, 200);
    // The route was switched on just before, so the false here shows the reset returned to the
    // flag's setting.
    QCOMPARE(control(QStringLiteral("reset")).json()[u"releaseRoute"].toBool(true), false);
}

VELTARO_TEST_MAIN(TestPracticeSimGateway)

#include "test_practice_sim_gateway.moc"

void TestPracticeSimGateway::restartsIntoThePublishedVersionWhoseScriptItReceived()
{
    // Replaces the defaults, so the token flag is repeated; a cloud port is given so releases can
    // be published below.
    start({QStringLiteral("--gateway-token"), QString::fromLatin1(kToken),
           QStringLiteral("--gateway-apply-updates"), QStringLiteral("--cloud-port"),
           QStringLiteral("42776")});
    // Exactly the text of the release published below.
    const QByteArray script = QByteArrayLiteral("#!/bin/sh\necho 117\n");
    const QJsonObject release{
        {QStringLiteral("id"), QStringLiteral("117")},
        {QStringLiteral("latestVersion"), QStringLiteral("117")},
        {QStringLiteral("scriptStoragePath"), QStringLiteral("gateway/ota/117/update.sh")},
        {QStringLiteral("publishedAt"), QStringLiteral("2026-12-01T08:00:00Z")},
        {QStringLiteral("script"), QString::fromUtf8(script)}};
    // Publishes the release through the cloud port's control route; its script field holds the
    // same text that is sent afterwards.
    QCOMPARE(call(kAddress, 42776, "POST", QStringLiteral("/sim/cloud/ota-releases"),
                  QJsonDocument(QJsonObject{{QStringLiteral("releases"), QJsonArray{release}}}).toJson())
                 .status,
             200);

    // Another script: it goes away and comes back on its old version.
    QCOMPARE(
        gateway("POST", QStringLiteral("/gateway/update"), QByteArrayLiteral("#!/bin/sh\n"), kToken).status,
        200);
    // An accepted update makes the gateway go away (status 0), then come back (200).
    QTRY_COMPARE_WITH_TIMEOUT(gateway("GET", QStringLiteral("/gateway/info")).status, 0, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(gateway("GET", QStringLiteral("/gateway/info")).status, 200, kWaitMs);
    // A script that matches no published release leaves the version at "116".
    QCOMPARE(gateway("GET", QStringLiteral("/gateway/info")).json()[u"gateway"][u"version"].toString(),
             QStringLiteral("116"));

    // The published script: the new version.
    QCOMPARE(gateway("POST", QStringLiteral("/gateway/update"), script, kToken).status, 200);
    // The same outage happens for the published script.
    QTRY_COMPARE_WITH_TIMEOUT(gateway("GET", QStringLiteral("/gateway/info")).status, 0, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(gateway("GET", QStringLiteral("/gateway/info")).status, 200, kWaitMs);
    // Back up, it reports the published release's version "117".
    QCOMPARE(gateway("GET", QStringLiteral("/gateway/info")).json()[u"gateway"][u"version"].toString(),
             QStringLiteral("117"));
}
