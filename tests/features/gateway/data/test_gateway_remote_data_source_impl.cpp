/*
 * Drives the gateway remote data source against a loopback HTTP server on the gateway's port at a
 * test-only address. Each test gets a new server, so the requests it records and its log start
 * empty. The checks cover the method, target and body of each route, how answers decode or fail,
 * what a camera-file release returns for each status, and how the update call sends its script and
 * keeps the token out of logs and error texts. Failures are compared as the text the error display
 * would render.
 */
#include "core/http/http_failure.h"
#include "core/presentation/helpers/error_display_helper.h"
#include "core/utils/app_exception.h"
#include "core/utils/json_format_exception.h"
#include "core/utils/json_type_error.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_gateway.h"

#include <QJsonDocument>
#include <QUrlQuery>

// Declared so that optional values can serve as QTest columns.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace Qt::StringLiterals;

namespace {

// Two addresses of this test's own on the gateway's port: the default host and an override.
const QString gatewayAddress = u"127.0.0.71"_s;
// Used only by the host override test, which listens on this second address at the same port.
const QString otherGatewayAddress = u"127.0.0.72"_s;

// The path mixes a space, a plus, an ampersand, a hash and a non-ASCII letter, all of which must
// be percent-encoded in a query; awkwardQuery is the exact encoded form the server must receive,
// and the query check decodes it back to this path.
const QString awkwardPath = u"/dcim/100 CAM/IMG 1+2&3#é.jpg"_s;
const QByteArray awkwardQuery = "fullPath=%2Fdcim%2F100%20CAM%2FIMG%201%2B2%263%23%C3%A9.jpg";

// Shared by decodableAnswer, the decoding test and the host override test, so one body means the
// same model everywhere.
const QByteArray infoBody = R"({"gateway": {"name": "Box-01", "version": "1.4.2", "batteryPercent": 80}})";
const QByteArray logBody =
    R"({"fileName": "box.log", "content": "ok", "lastModified": "2024-05-01T10:00:00Z"})";

// A body each route decodes, so that a call succeeds whatever it asks for.
LoopbackHttpServer::Answer decodableAnswer(const LoopbackHttpServer::Request &request)
{
    // The route is matched without its query, so download and delete, which carry one, are matched
    // by path alone.
    const QByteArray path = request.target.split('?').constFirst();
    // Routes not named below, such as download, delete and release, get an empty object.
    QByteArray body = "{}";
    if (path == "/gateway/info")
        body = infoBody;
    else if (path == "/camera/files")
        body = "[]";
    else if (path == "/logs")
        body = "[" + logBody + "]";
    else if (path == "/logs/latest")
        body = logBody;
    // The JSON content type goes with every answer, including the raw bytes given to a download.
    return {.headers = {{"Content-Type", "application/json"}}, .body = body};
}

// Runs one operation of the data source by name and keeps only how it ended.
QCoro::Task<> call(std::shared_ptr<IGatewayRemoteDataSource> source, QString operation)
{
    // Operations are picked by name from the data rows; an unknown name aborts through qFatal, so
    // a misspelled row cannot pass silently.
    if (operation == u"getGatewayInfo")
        co_await source->getGatewayInfo();
    else if (operation == u"getCameraFiles")
        co_await source->getCameraFiles();
    else if (operation == u"downloadCameraFile")
        co_await source->downloadCameraFile(awkwardPath);
    else if (operation == u"deleteCameraFile")
        co_await source->deleteCameraFile(awkwardPath);
    else if (operation == u"releaseCameraFiles")
        co_await source->releaseCameraFiles({u"/a.jpg"_s, awkwardPath});
    else if (operation == u"getLogFiles")
        co_await source->getLogFiles();
    else if (operation == u"getLatestLogFile")
        co_await source->getLatestLogFile();
    else
        qFatal("unknown operation %s", qPrintable(operation));
}

// Rethrowing the stored exception is the only way to reach its type; errorText then gives the same
// text the error display would show, which the failure rows compare against.
QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return errorText(error);
    }
}

} // namespace

class TestGatewayRemoteDataSourceImpl : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<LoopbackGateway> m_gateway;

private Q_SLOTS:
    void init()
    {
        // A new gateway per test keeps the previous test's requests, log entries and host override
        // from carrying over.
        m_gateway = std::make_unique<LoopbackGateway>(gatewayAddress);
        QVERIFY2(m_gateway->server.isListening(), "127.0.0.71:5001 is taken");
    }

    void cleanup() { m_gateway.reset(); }

    void eachOperationSendsItsRequest_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("info") << u"getGatewayInfo"_s << QByteArray("GET") << QByteArray("/gateway/info")
                              << QByteArray();
        QTest::newRow("files") << u"getCameraFiles"_s << QByteArray("GET") << QByteArray("/camera/files")
                               << QByteArray();
        // The path is sent as a single fullPath query item, encoded as awkwardQuery.
        QTest::newRow("download") << u"downloadCameraFile"_s << QByteArray("GET")
                                  << "/camera/file/download?" + awkwardQuery << QByteArray();
        QTest::newRow("delete") << u"deleteCameraFile"_s << QByteArray("DELETE")
                                << "/camera/file/delete?" + awkwardQuery << QByteArray();
        // The release sends the paths as a compact JSON array under fullPaths, in the order given.
        QTest::newRow("release") << u"releaseCameraFiles"_s << QByteArray("POST")
                                 << QByteArray("/camera/files/release")
                                 << QJsonDocument(
                                        QJsonObject{{u"fullPaths"_s, QJsonArray{u"/a.jpg"_s, awkwardPath}}})
                                        .toJson(QJsonDocument::Compact);
        QTest::newRow("logs") << u"getLogFiles"_s << QByteArray("GET") << QByteArray("/logs") << QByteArray();
        QTest::newRow("latest log") << u"getLatestLogFile"_s << QByteArray("GET")
                                    << QByteArray("/logs/latest") << QByteArray();
    }

    void eachOperationSendsItsRequest()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        // Every route gets an answer it can decode, so only the shape of the request is under
        // test.
        m_gateway->server.setResponder(&decodableAnswer);

        const auto outcome = awaitTask(call(m_gateway->source, operation));

        // On failure the exception's text is printed; with no failure and no success the task
        // never finished in time.
        QVERIFY2(outcome.succeeded(),
                 outcome.failure ? qPrintable(failureText(outcome.failure)) : "timed out");
        // Exactly one request, so no operation retries or sends a preliminary call.
        QCOMPARE(m_gateway->server.requests().size(), 1);
        const LoopbackHttpServer::Request &request = m_gateway->server.requests().constFirst();
        QCOMPARE(request.method, method);
        QCOMPARE(request.target, target);
        QCOMPARE(request.body, body);
        // Decoding the received query must give back the original path, character for character.
        if (target.contains('?'))
            QCOMPARE(QUrlQuery(QUrl::fromEncoded(target).query())
                         .queryItemValue(u"fullPath"_s, QUrl::FullyDecoded),
                     awkwardPath);
    }

    void answersAreDecoded()
    {
        m_gateway->answerJson(infoBody);
        QCOMPARE(awaitTask(m_gateway->source->getGatewayInfo()).value,
                 (GatewayInfoModel{
                     .gateway = {.name = u"Box-01"_s, .version = u"1.4.2"_s, .batteryPercent = 80}}));

        // The list keeps the server's order, /b.jpg before /a.jpg, and an absent mimeType stays
        // unset on the model.
        m_gateway->answerJson(R"([{"fullPath": "/b.jpg", "size": 2, "timestamp": 5},
                                  {"fullPath": "/a.jpg", "size": 1, "mimeType": "image/jpeg", "timestamp": 4}])");
        QCOMPARE(awaitTask(m_gateway->source->getCameraFiles()).value,
                 (QList<CameraFileModel>{
                     {.fullPath = u"/b.jpg"_s, .size = 2, .timestamp = 5},
                     {.fullPath = u"/a.jpg"_s, .size = 1, .mimeType = u"image/jpeg"_s, .timestamp = 4}}));

        // The explicit length keeps the bytes after the embedded zero, and the download must
        // return the bytes unchanged rather than read them as text.
        const QByteArray picture("\xff\xd8\xff\x00\x01 not text\x00\xff\xd9", 16);
        m_gateway->server.setAnswer(
            {.headers = {{"Content-Type", "application/octet-stream"}}, .body = picture});
        QCOMPARE(awaitTask(m_gateway->source->downloadCameraFile(u"/a.jpg"_s)).value, picture);
    }

    // One bad element fails the whole list; a body of another shape fails the request.
    void malformedBodiesFail_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        // A route that expects a list names itself and the kind it actually found.
        QTest::newRow("object instead of a list")
            << u"getCameraFiles"_s << QByteArray(R"({"files": []})")
            << u"TypeError: The body of camera/files must be an array but was object"_s;
        // The second element lacks its size, and that one bad element fails the whole list instead
        // of being dropped.
        QTest::newRow("one element without its size")
            << u"getCameraFiles"_s << QByteArray(R"([{"fullPath": "/a.jpg", "size": 1, "timestamp": 0},
                                                     {"fullPath": "/b.jpg", "timestamp": 0}])")
            << u"TypeError: CameraFileModel: \"size\" must be a number but was missing"_s;
        QTest::newRow("an element that is no object")
            << u"getLogFiles"_s << QByteArray("[1]")
            << u"FormatException: Expected JSON object but got number"_s;
        QTest::newRow("list instead of an object")
            << u"getGatewayInfo"_s << QByteArray("[]")
            << u"FormatException: Expected JSON object but got array"_s;
        // A body that is not JSON at all is reported as the kind undefined.
        QTest::newRow("not JSON") << u"getLatestLogFile"_s << QByteArray("<html>")
                                  << u"FormatException: Expected JSON object but got undefined"_s;
        // A date that does not parse fails the whole answer, even though its shape is right.
        QTest::newRow("date that does not parse")
            << u"getLatestLogFile"_s
            << QByteArray(R"({"fileName": "a", "content": "", "lastModified": "yesterday"})")
            << u"FormatException: Invalid date format: yesterday"_s;
    }

    void malformedBodiesFail()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        m_gateway->answerJson(body);
        const auto outcome = awaitTask(call(m_gateway->source, operation));
        // The task must have finished with a failure, not merely timed out.
        QVERIFY(outcome.finished && outcome.failure);
        QCOMPARE(failureText(outcome.failure), failure);
    }

    void emptyFileListIsEmpty()
    {
        // An empty list is a success with no files, not a failure.
        m_gateway->answerJson("[]");
        const auto outcome = awaitTask(m_gateway->source->getCameraFiles());
        QVERIFY(outcome.succeeded());
        QVERIFY(outcome.value->isEmpty());
    }

    void releaseAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<bool>>("released"); // none: the failure reaches the caller
        // 200 and 204 mean released; 404 means the gateway has no such route and gives false; 500
        // reaches the caller as a failure with no value.
        QTest::newRow("200") << 200 << std::optional(true);
        QTest::newRow("204") << 204 << std::optional(true);
        QTest::newRow("404: the route does not exist") << 404 << std::optional(false);
        QTest::newRow("500") << 500 << std::optional<bool>();
    }

    void releaseAnswers()
    {
        QFETCH(int, status);
        QFETCH(std::optional<bool>, released);
        // A 204 answer carries no body, so none is sent for it.
        m_gateway->answerJson(status == 204 ? QByteArray() : QByteArray("{}"), status);
        const auto outcome = awaitTask(m_gateway->source->releaseCameraFiles({u"/a.jpg"_s}));
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.value, released);
        if (!released)
            QCOMPARE(outcome.failureAs<HttpBadResponse>()->statusCode(), status);
    }

    // No token, an empty one and one of blanks only must all be refused the same way.
    void updateWithoutTokenFailsBeforeAnyRequest_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("none") << std::optional<QString>();
        QTest::newRow("empty") << std::optional(QString());
        QTest::newRow("blanks") << std::optional(u"  "_s);
    }

    void updateWithoutTokenFailsBeforeAnyRequest()
    {
        QFETCH(std::optional<QString>, token);
        const auto outcome = awaitTask(m_gateway->source->updateGateway("echo update", token));
        QVERIFY(outcome.finished);
        // The refusal is an application error, not an HTTP failure, since it happens before any
        // request; its text names GATEWAY_UPDATE_TOKEN, and the server records nothing.
        QVERIFY(outcome.failureAs<AppException>());
        QVERIFY(!outcome.failureAs<HttpFailure>());
        QVERIFY(failureText(outcome.failure).contains(u"GATEWAY_UPDATE_TOKEN"_s));
        QVERIFY(m_gateway->server.requests().isEmpty());
    }

    void updateSendsTheScriptWithTokenAndLength()
    {
        const QString token = u"Tk-0123456789abcdefghijklmn"_s;
        // The explicit length 19 keeps the zero byte and the 0xFF byte at the end of the script.
        // The 200,000 added bytes make the body 200,019 bytes, and Content-Length must say exactly
        // that.
        QByteArray script("#!/bin/sh\nexit 0\n\x00\xff", 19);
        script += QByteArray(200'000, 'x');
        m_gateway->answerJson("{}");

        const auto outcome = awaitTask(m_gateway->source->updateGateway(script, token));

        QVERIFY(outcome.succeeded());
        QCOMPARE(m_gateway->server.requests().size(), 1);
        const LoopbackHttpServer::Request &request = m_gateway->server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/gateway/update"));
        // The token travels only in the X-Gateway-Token header.
        QCOMPARE(request.header("X-Gateway-Token"), token.toUtf8());
        QCOMPARE(request.header("Content-Length"), QByteArray::number(script.size()));
        QCOMPARE(request.body, script);
    }

    // The token is a shared secret: a failed update shows it nowhere, in the log, the error's text
    // or the error display's technical details.
    void failedUpdateKeepsTheTokenSecret()
    {
        // The token is distinctive, so finding it anywhere in a text proves it leaked.
        const QString token = u"Tk-SECRET-56789abcdefghijklm"_s;
        // Not the gateway's error body, so that the display shows its technical details.
        m_gateway->answerJson("forbidden", 403);

        const auto outcome = awaitTask(m_gateway->source->updateGateway("echo update", token));

        const auto failure = outcome.failureAs<HttpBadResponse>();
        QVERIFY(failure);
        QCOMPARE(m_gateway->log->entries.size(), 1);
        const RecordingLogRepository::Entry &entry = m_gateway->log->entries.constFirst();
        // The header's name still appears in the log, so the log shows a token was sent without
        // showing its value.
        QVERIFY(entry.message.contains(u"X-Gateway-Token: "_s));
        // A display built with a technical-details predicate that returns true adds the request
        // headers to its message, which is the text that could expose the token.
        const QString detailed = ErrorDisplayHelper({}, [] { return true; }).getErrorMessage(*failure);
        QVERIFY(detailed.contains(u"Request headers: {X-Gateway-Token: "_s));
        // None of the log message, the log error, the failure's own text or the detailed display
        // may contain the token.
        for (const QString &text : {entry.message, entry.error, failure->toString(), detailed})
            QVERIFY2(!text.contains(token), qPrintable(text));
    }

    // The heartbeat asks for the description every second while the gateway is away: those
    // failures are not logged, every other one is.
    void failuresAreLoggedExceptTheDescription()
    {
        m_gateway->answerJson(R"({"message": "busy"})", 500);
        // The gateway info route fails without logging anything.
        QVERIFY(awaitTask(m_gateway->source->getGatewayInfo()).failure);
        QVERIFY(m_gateway->log->entries.isEmpty());

        // Any other route's failure is logged once as an error, with the request line naming the
        // method and the full URL.
        QVERIFY(awaitTask(m_gateway->source->getCameraFiles()).failure);
        QCOMPARE(m_gateway->log->entries.size(), 1);
        QCOMPARE(m_gateway->log->entries.constFirst().level, LogLevel::Error);
        QVERIFY(m_gateway->log->entries.constFirst().message.contains(
            u"REQUEST > GET http://127.0.0.71:5001/camera/files"_s));
    }

    void hostOverrideAppliesToTheNextRequest()
    {
        // A second server listens on the same port at the other address, so the test can see which
        // host each request reached.
        LoopbackHttpServer other(QHostAddress(otherGatewayAddress), GatewaySessionHostService::port);
        QVERIFY2(other.isListening(), "127.0.0.72:5001 is taken");
        m_gateway->answerJson(infoBody);
        other.setAnswer({.headers = {{"Content-Type", "application/json"}}, .body = infoBody});

        // The override is trimmed and used by the very next request; setting a blank override
        // afterwards sends the following request back to the default host, and each server sees
        // exactly one request.
        m_gateway->host->setHostOverride(u" 127.0.0.72 "_s);
        QVERIFY(awaitTask(m_gateway->source->getGatewayInfo()).succeeded());
        m_gateway->host->setHostOverride(u"   "_s);
        QVERIFY(awaitTask(m_gateway->source->getGatewayInfo()).succeeded());

        QCOMPARE(other.requests().size(), 1);
        QCOMPARE(m_gateway->server.requests().size(), 1);
    }

    // The error display's last reading of an answer: the gateway's own error body.
    void gatewayErrorBodyIsWhatTheUserReads()
    {
        // The gateway's error body carries a message and a stack trace.
        m_gateway->answerJson(R"json({"message": "Caméra non détectée", "stackTrace": ["at capture()"]})json",
                              500);
        const auto outcome = awaitTask(m_gateway->source->getCameraFiles());
        const auto failure = outcome.failureAs<HttpBadResponse>();
        QVERIFY(failure);
        // With the predicate returning false, the display shows only the gateway's message,
        // without the stack trace or any request details.
        QCOMPARE(ErrorDisplayHelper({}, [] { return false; }).getErrorMessage(*failure),
                 u"Caméra non détectée"_s);
    }
};

VELTARO_TEST_MAIN(TestGatewayRemoteDataSourceImpl)
#include "test_gateway_remote_data_source_impl.moc"
