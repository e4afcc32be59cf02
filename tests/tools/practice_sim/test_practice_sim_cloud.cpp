// The simulator's cloud seen from outside, the way the client's integration tests use it: sign-in
// on the authentication services, documents written and read on the document database, a
// transaction that loses a race, a function that wants a bearer token, and a stored object.

#include "support/isolated_user_folders.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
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
// An address and ports of its own, so that it never meets the simulators of other tests.
const QString kAddress = QStringLiteral("127.0.0.232");
// The practice server listens on kPort and the cloud on kCloudPort. initTestCase waits for one
// ready line per port, in that order, and call only ever sends to the cloud port.
constexpr int kPort = 42771;
constexpr int kCloudPort = 42772;
// Sent as the key query parameter of sign-in. Any other value is refused with API_KEY_INVALID, as
// the sign-in test shows.
const QString kKey = QStringLiteral("sim-api-key");
// Root of every document name: document() appends a relative path to it, and the commit and
// beginTransaction routes are "/v1/" plus this root plus ":commit" or ":beginTransaction".
const QString kDatabase = QStringLiteral("projects/veltaro-test/databases/(default)/documents");
// Shared bound for process start, each request, shutdown and each ready line. The first ready line
// gets three times this, because the sample practice is drawn before it.
constexpr int kWaitMs = 10000;

// Status and raw body of one reply. status stays 0 when the reply carries no HTTP status, for
// instance when the timer ended the wait first.
struct Answer
{
    int status = 0;
    QByteArray body;
    // json and list parse the body again on each call. A body that is not JSON, or has the other
    // top-level type, gives an empty object or array, so later lookups yield empty strings rather
    // than failing.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray list() const { return QJsonDocument::fromJson(body).array(); }
    // Empty when the body has no error.status field, so a success never matches an expected error
    // status.
    QString errorStatus() const { return json()[u"error"][u"status"].toString(); }
};

// Serialises without whitespace, so each request body is a single JSON line.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
} // namespace

// Starts one simulator process, seeded with the sample data, for the whole test case. Every slot
// sends its requests to that same running process through the one network manager.
class TestPracticeSimCloud : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void signsInTheSampleAccountAndRefusesAnUnknownAddress();
    void commitsAServerTimestampAndReadsItBack();
    void abortsATransactionWhoseReadDocumentChanged();
    void refusesAFunctionCallWithoutBearerToken();
    void servesTheSampleFeedAndNothingOutsideStorage();

private:
    Answer call(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                const QString &idToken = {});
    QString signIn();
    // Full resource name of a document: "logs/from-test" becomes kDatabase followed by
    // "/logs/from-test".
    QString document(const QString &path) const { return kDatabase + QLatin1Char('/') + path; }

    // Passed to the simulator as --data. It is removed when the test object is destroyed, which
    // happens after cleanupTestCase has stopped the process.
    QTemporaryDir m_data;
    QProcess m_process;
    QNetworkAccessManager m_network;
};

void TestPracticeSimCloud::initTestCase()
{
    // The simulator binary is expected in a bin folder beside the test binary's folder. When it is
    // missing, the test stops here with a readable message.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/practice-sim");
    QVERIFY2(QFileInfo::exists(program), qPrintable(program + QStringLiteral(" is not built")));
    QVERIFY(m_data.isValid());
    // Without this, a system or environment proxy could receive requests meant for the loopback
    // address.
    m_network.setProxy(QNetworkProxy::NoProxy);

    m_process.setProgram(program);
    m_process.setArguments({QStringLiteral("--listen"), kAddress, QStringLiteral("--port"),
                            QString::number(kPort), QStringLiteral("--cloud-port"),
                            QString::number(kCloudPort), QStringLiteral("--data"), m_data.path(),
                            QStringLiteral("--seed"), QStringLiteral("sample"), QStringLiteral("--quiet")});
    // stderr goes straight to the test output, while stdout stays readable for the ready lines
    // compared below.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    QVERIFY(m_process.waitForStarted(kWaitMs));
    // The sample practice is drawn before the ready lines, the practice server's line first.
    QTRY_VERIFY_WITH_TIMEOUT(m_process.canReadLine() || m_process.state() != QProcess::Running, 3 * kWaitMs);
    // The wait also ends when the process stops. A simulator that dies at start then fails on this
    // comparison, with an empty line, rather than on the timeout.
    QCOMPARE(QString::fromUtf8(m_process.readLine()).trimmed(),
             QStringLiteral("practice-sim: listening on http://%1:%2").arg(kAddress).arg(kPort));
    // The cloud's ready line only gets the normal bound, since the slow drawing of the sample
    // practice is already done.
    QTRY_VERIFY_WITH_TIMEOUT(m_process.canReadLine() || m_process.state() != QProcess::Running, kWaitMs);
    QCOMPARE(QString::fromUtf8(m_process.readLine()).trimmed(),
             QStringLiteral("practice-sim: cloud on http://%1:%2").arg(kAddress).arg(kCloudPort));
}

void TestPracticeSimCloud::cleanupTestCase()
{
    // There is nothing to stop when the process never started or has already exited, e.g. after
    // initTestCase failed.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // terminate asks the process to quit instead of killing it, so the exit code 0 checks that the
    // simulator exits normally on that request.
    m_process.terminate();
    QVERIFY(m_process.waitForFinished(kWaitMs));
    QCOMPARE(m_process.exitCode(), 0);
}

// Blocks in a local event loop until the reply finishes or kWaitMs passes, whichever comes first.
// A timed-out call returns status 0 and whatever body had arrived by then.
Answer TestPracticeSimCloud::call(const QByteArray &method, const QString &pathAndQuery,
                                  const QByteArray &body, const QString &idToken)
{
    // fromEncoded keeps escapes such as %2F as sent, so callers must pass already-encoded paths.
    // StrictMode turns a malformed path into an invalid URL instead of silently correcting it.
    QNetworkRequest request(QUrl::fromEncoded(
        QStringLiteral("http://%1:%2%3").arg(kAddress).arg(kCloudPort).arg(pathAndQuery).toUtf8(),
        QUrl::StrictMode));
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Calls without an idToken send no Authorization header at all, which is how the 401 and 403
    // refusals are produced.
    if (!idToken.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + idToken.toLatin1());
    // A custom verb lets this one helper issue both GET and POST requests.
    QNetworkReply *const reply = m_network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    // Both the timer and the finished signal quit the loop. Because the timer's context is the
    // loop, it is dropped once the loop goes out of scope.
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Qt reports 4xx replies as network errors but still fills the status attribute and body, so
    // refusals are read the same way as successes.
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return answer;
}

// Returns the sample account's id token. Any failure yields an empty string, which later calls
// then treat as no token at all.
QString TestPracticeSimCloud::signIn()
{
    return call("POST", QStringLiteral("/v1/accounts:signInWithPassword?key=") + kKey,
                R"({"email":"cabinet-demo@veltaro.test","password":"veltaro-demo","returnSecureToken":true})")
        .json()[u"idToken"]
        .toString();
}

// Checks the shape of a successful sign-in, then two refusals: an unknown email gives a 400 with
// EMAIL_NOT_FOUND, and a key other than kKey gives a 400 whose reason is in error.details[0].
void TestPracticeSimCloud::signsInTheSampleAccountAndRefusesAnUnknownAddress()
{
    const Answer signedIn =
        call("POST", QStringLiteral("/v1/accounts:signInWithPassword?key=") + kKey,
             R"({"email":"cabinet-demo@veltaro.test","password":"veltaro-demo","returnSecureToken":true})");
    QCOMPARE(signedIn.status, 200);
    QCOMPARE(signedIn.json()[u"email"].toString(), QStringLiteral("cabinet-demo@veltaro.test"));
    // expiresIn must be the text "3600". QJsonValue::toString returns empty for a number, so a
    // numeric value would fail this check.
    QCOMPARE(signedIn.json()[u"expiresIn"].toString(), QStringLiteral("3600"));
    QVERIFY(!signedIn.json()[u"localId"].toString().isEmpty());
    QVERIFY(!signedIn.json()[u"idToken"].toString().isEmpty());
    QVERIFY(!signedIn.json()[u"refreshToken"].toString().isEmpty());

    const Answer unknown =
        call("POST", QStringLiteral("/v1/accounts:signInWithPassword?key=") + kKey,
             R"({"email":"personne@veltaro.test","password":"x","returnSecureToken":true})");
    QCOMPARE(unknown.status, 400);
    QCOMPARE(unknown.json()[u"error"][u"code"].toInt(), 400);
    QCOMPARE(unknown.json()[u"error"][u"message"].toString(), QStringLiteral("EMAIL_NOT_FOUND"));

    const Answer wrongKey = call("POST", QStringLiteral("/v1/accounts:signInWithPassword?key=other"),
                                 R"({"email":"cabinet-demo@veltaro.test","password":"veltaro-demo"})");
    QCOMPARE(wrongKey.status, 400);
    QCOMPARE(wrongKey.json()[u"error"][u"details"][0][u"reason"].toString(),
             QStringLiteral("API_KEY_INVALID"));
}

// One commit writes a document that must not exist yet, and asks the server to stamp field ts with
// the request time. The stamp returned in transformResults must match both a later read and the
// simulator's own listing.
void TestPracticeSimCloud::commitsAServerTimestampAndReadsItBack()
{
    const QString idToken = signIn();
    // level is a string and error an explicit null. ts is not among the fields; updateTransforms
    // adds it.
    const QJsonObject write{
        {QStringLiteral("update"),
         QJsonObject{
             {QStringLiteral("name"), document(QStringLiteral("logs/from-test"))},
             {QStringLiteral("fields"),
              QJsonObject{
                  {QStringLiteral("level"), QJsonObject{{QStringLiteral("stringValue"), "error"}}},
                  {QStringLiteral("error"), QJsonObject{{QStringLiteral("nullValue"), QJsonValue::Null}}}}}}},
        {QStringLiteral("updateTransforms"),
         QJsonArray{QJsonObject{{QStringLiteral("fieldPath"), QStringLiteral("ts")},
                                {QStringLiteral("setToServerValue"), QStringLiteral("REQUEST_TIME")}}}},
        {QStringLiteral("currentDocument"), QJsonObject{{QStringLiteral("exists"), false}}},
    };
    const QString commitPath = QStringLiteral("/v1/") + kDatabase + QStringLiteral(":commit");
    const Answer committed =
        call("POST", commitPath, compact({{QStringLiteral("writes"), QJsonArray{write}}}), idToken);
    QCOMPARE(committed.status, 200);
    const QString serverTime =
        committed.json()[u"writeResults"][0][u"transformResults"][0][u"timestampValue"].toString();
    // Only the trailing Z of the UTC form is checked here. The exact value is compared against the
    // read below.
    QVERIFY(serverTime.endsWith(QLatin1Char('Z')));

    const Answer read =
        call("GET", QStringLiteral("/v1/") + document(QStringLiteral("logs/from-test")), {}, idToken);
    QCOMPARE(read.status, 200);
    QCOMPARE(read.json()[u"fields"][u"ts"][u"timestampValue"].toString(), serverTime);
    QCOMPARE(read.json()[u"fields"][u"level"][u"stringValue"].toString(), QStringLiteral("error"));

    // The same write again breaks its "must not exist" precondition.
    QCOMPARE(call("POST", commitPath, compact({{QStringLiteral("writes"), QJsonArray{write}}}), idToken)
                 .errorStatus(),
             QStringLiteral("ALREADY_EXISTS"));
    // Integers travel as texts; a number is the client's mistake and is refused.
    QCOMPARE(call("POST", QStringLiteral("/v1/") + kDatabase + QStringLiteral("/logs"),
                  R"({"fields":{"count":{"integerValue":3}}})", idToken)
                 .errorStatus(),
             QStringLiteral("INVALID_ARGUMENT"));
    // Without a bearer token the database refuses.
    QCOMPARE(call("GET", QStringLiteral("/v1/") + document(QStringLiteral("logs/from-test"))).status, 403);

    // The simulator's inspection route needs no token and gives plain values under data, so ts is
    // read directly as a string. A count of one also asserts that the refused write to logs stored
    // nothing.
    const QJsonArray listed =
        call("GET", QStringLiteral("/sim/cloud/documents?path=logs")).json()[u"documents"].toArray();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first()[u"data"][u"ts"].toString(), serverTime);
}

// Sets count to 1, opens a read-write transaction and reads the document inside it. A plain write
// then sets 5, and committing 2 under the transaction must fail with 409 ABORTED, leaving 5
// stored.
void TestPracticeSimCloud::abortsATransactionWhoseReadDocumentChanged()
{
    const QString idToken = signIn();
    const QString commitPath = QStringLiteral("/v1/") + kDatabase + QStringLiteral(":commit");
    // Commits count as an integerValue text. An empty transaction makes a plain commit; a
    // non-empty one ties the write to that transaction.
    const auto setCount = [&](const QString &value, const QString &transaction) {
        QJsonObject body{
            {QStringLiteral("writes"),
             QJsonArray{QJsonObject{
                 {QStringLiteral("update"),
                  QJsonObject{{QStringLiteral("name"), document(QStringLiteral("variants/v1"))},
                              {QStringLiteral("fields"),
                               QJsonObject{{QStringLiteral("count"),
                                            QJsonObject{{QStringLiteral("integerValue"), value}}}}}}}}}}};
        if (!transaction.isEmpty())
            body.insert(QStringLiteral("transaction"), transaction);
        return call("POST", commitPath, compact(body), idToken);
    };
    QCOMPARE(setCount(QStringLiteral("1"), {}).status, 200);

    const QString transaction =
        call("POST", QStringLiteral("/v1/") + kDatabase + QStringLiteral(":beginTransaction"),
             R"({"options":{"readWrite":{}}})", idToken)
            .json()[u"transaction"]
            .toString();
    QVERIFY(!transaction.isEmpty());
    // The id is percent-encoded before it joins the query, because call parses the URL as already
    // encoded.
    QCOMPARE(call("GET",
                  QStringLiteral("/v1/") + document(QStringLiteral("variants/v1")) +
                      QStringLiteral("?transaction=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(transaction)),
                  {}, idToken)
                 .status,
             200);
    // Another writer gets there first.
    QCOMPARE(setCount(QStringLiteral("5"), {}).status, 200);

    const Answer aborted = setCount(QStringLiteral("2"), transaction);
    QCOMPARE(aborted.status, 409);
    QCOMPARE(aborted.errorStatus(), QStringLiteral("ABORTED"));
    // A read outside any transaction confirms that the aborted commit left the competing value in
    // place.
    QCOMPARE(call("GET", QStringLiteral("/v1/") + document(QStringLiteral("variants/v1")), {}, idToken)
                 .json()[u"fields"][u"count"][u"integerValue"]
                 .toString(),
             QStringLiteral("5"));
}

// The function is first called without a token, expecting 401, then with a fresh id token. The
// simulator's last-call route must return exactly the body that was sent.
void TestPracticeSimCloud::refusesAFunctionCallWithoutBearerToken()
{
    // The two raw literals join into one JSON object, split only for line length.
    const QByteArray body =
        R"({"clientVersionRaw":"1.0.0+1","clientChannelRaw":"stable","clientPlatformKey":"windows",)"
        R"("serverVersion":"practice-sim 1.0.0","serverPlatformRaw":"Linux","serverChannelRaw":"simulator"})";
    QCOMPARE(call("POST", QStringLiteral("/functions/resolveAccessGate"), body).status, 401);

    const Answer gate = call("POST", QStringLiteral("/functions/resolveAccessGate"), body, signIn());
    QCOMPARE(gate.status, 200);
    QCOMPARE(gate.json()[u"outcome"][u"severity"].toString(), QStringLiteral("none"));
    QCOMPARE(call("GET", QStringLiteral("/sim/cloud/functions/resolveAccessGate/last")).json(),
             QJsonDocument::fromJson(body).object());
}

// Slashes inside the object name are sent encoded as %2F, and alt=media asks for the file's bytes:
// here an appcast containing an enclosure element. An encoded path that climbs out of the bucket
// must give 404.
void TestPracticeSimCloud::servesTheSampleFeedAndNothingOutsideStorage()
{
    const QString bucket = QStringLiteral("/v0/b/veltaro-sim.appspot.com/o/");
    const Answer feed =
        call("GET", bucket + QStringLiteral("client%2Fwin%2Fstable%2Flatest%2Fappcast.xml?alt=media"));
    QCOMPARE(feed.status, 200);
    QVERIFY(feed.body.contains("<enclosure"));
    QCOMPARE(call("GET", bucket + QStringLiteral("..%2F..%2Ffirestore.json?alt=media")).status, 404);
}

VELTARO_TEST_MAIN(TestPracticeSimCloud)
#include "test_practice_sim_cloud.moc"
