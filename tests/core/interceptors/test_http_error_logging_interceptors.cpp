#include "core/http/http_failure.h"
#include "core/interceptors/gateway_http_error_logging_interceptor.h"
#include "core/interceptors/http_error_logging_interceptor.h"
#include "core/services/process_launcher.h"
#include "features/log/data/log_repository_impl.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"

#include <QBuffer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

using SharedHttpFailure = std::shared_ptr<const HttpFailure>;
Q_DECLARE_METATYPE(SharedHttpFailure)

namespace {

const QString server = u"http://127.0.0.1:32768"_s;
const QString gateway = u"http://127.0.0.1:5001"_s;

HttpRequest request(HttpMethod method, const QString &url, HttpHeaders headers = {}, HttpBody body = {})
{
    HttpRequest request;
    request.method = method;
    request.url = QUrl(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    return request;
}

HttpRequest skippingErrorLog(HttpRequest request)
{
    request.extra.insert(HttpRequest::skipErrorLogFlag, true);
    return request;
}

SharedHttpFailure badResponse(HttpRequest request, int status, HttpHeaders headers, QByteArray body)
{
    return std::make_shared<HttpBadResponse>(std::move(request),
                                             HttpResponse{status, {}, std::move(headers), std::move(body)});
}

template <typename Failure> SharedHttpFailure failed(HttpRequest request)
{
    return std::make_shared<Failure>(std::move(request), u"failed"_s);
}

} // namespace

class TestHttpErrorLoggingInterceptors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void logsFailedExchanges_data()
    {
        QTest::addColumn<bool>("onGateway");
        QTest::addColumn<SharedHttpFailure>("failure");
        QTest::addColumn<QStringList>("expectedLines"); // empty: nothing reaches the log
        QTest::addColumn<QString>("expectedDebug");

        const HttpBody multipart =
            HttpBody::multipart({{u"picture"_s, QByteArray(1000, 'p'), u"dent.jpg"_s, "image/jpeg"},
                                 {u"patientId"_s, "7", {}, {}}});

        QTest::newRow("main: credentials masked, JSON kept, answer headers grouped")
            << false
            << badResponse(request(HttpMethod::Post,
                                   u"http://user:secret@127.0.0.1:32768/api/patients?userId=7"_s,
                                   {{"Authorization", "Bearer abc"},
                                    {"Content-Type", "application/json"},
                                    {"X-Gateway-Token", "tok"}},
                                   HttpBody::json(QJsonDocument(QJsonObject{{u"name"_s, u"Dupont"_s}}))),
                           500,
                           {{"Content-Type", "application/json"},
                            {"Set-Cookie", "a=1"},
                            {"Vary", "Accept"},
                            {"set-cookie", "b=2"},
                            {"vary", "Origin"}},
                           R"({"error":"boom"})")
            << QStringList{u"--- HTTP ERROR ---"_s,
                           u"REQUEST > POST http://127.0.0.1:32768/api/patients?userId=7"_s,
                           u"Headers:"_s,
                           u"  Authorization: ********"_s,
                           u"  Content-Type: application/json"_s,
                           u"  X-Gateway-Token: ********"_s,
                           u"Data:"_s,
                           uR"(  {"name":"Dupont"})"_s,
                           u"RESPONSE > status 500"_s,
                           u"Headers:"_s,
                           u"  Content-Type: [application/json]"_s,
                           u"  Set-Cookie: ********"_s,
                           u"  Vary: [Accept, Origin]"_s,
                           u"Data:"_s,
                           uR"(  {"error":"boom"})"_s,
                           u"--- END ERROR ---"_s}
            << QString();
        QTest::newRow("main: multipart summarised, lower-case credential masked")
            << false
            << failed<HttpConnectionError>(request(HttpMethod::Post, server + u"/api/pictures"_s,
                                                   {{"cookie", "session=1"}}, multipart))
            << QStringList{u"--- HTTP ERROR ---"_s,
                           u"REQUEST > POST http://127.0.0.1:32768/api/pictures"_s,
                           u"Headers:"_s,
                           u"  cookie: ********"_s,
                           u"Data:"_s,
                           u"  <multipart/form-data, 1001 bytes>"_s,
                           u"--- END ERROR ---"_s}
            << QString();
        QTest::newRow("main: stream and binary answer summarised")
            << false
            << badResponse(request(HttpMethod::Put, server + u"/api/upload"_s, {},
                                   HttpBody::stream(std::make_shared<QBuffer>(), 300, "image/jpeg")),
                           413, {{"Content-Type", "application/octet-stream"}}, QByteArray(5000, '\0'))
            << QStringList{u"--- HTTP ERROR ---"_s,
                           u"REQUEST > PUT http://127.0.0.1:32768/api/upload"_s,
                           u"Data:"_s,
                           u"  <image/jpeg, 300 bytes>"_s,
                           u"RESPONSE > status 413"_s,
                           u"Headers:"_s,
                           u"  Content-Type: [application/octet-stream]"_s,
                           u"Data:"_s,
                           u"  <application/octet-stream, 5000 bytes>"_s,
                           u"--- END ERROR ---"_s}
            << QString();
        QTest::newRow("main: bytes summarised, text answer indented line by line")
            << false
            << badResponse(request(HttpMethod::Post, server + u"/api/raw"_s, {},
                                   HttpBody::bytes(QByteArray(2048, 'b'))),
                           404, {{"Content-Type", "text/plain"}}, "Not\nFound")
            << QStringList{u"--- HTTP ERROR ---"_s,
                           u"REQUEST > POST http://127.0.0.1:32768/api/raw"_s,
                           u"Data:"_s,
                           u"  <application/octet-stream, 2048 bytes>"_s,
                           u"RESPONSE > status 404"_s,
                           u"Headers:"_s,
                           u"  Content-Type: [text/plain]"_s,
                           u"Data:"_s,
                           u"  Not"_s,
                           u"  Found"_s,
                           u"--- END ERROR ---"_s}
            << QString();
        QTest::newRow("main: receive time-out logged, text body indented")
            << false
            << failed<HttpReceiveTimeout>(
                   request(HttpMethod::Post, server + u"/api/note"_s, {}, HttpBody::text(u"first\nsecond"_s)))
            << QStringList{u"--- HTTP ERROR ---"_s,
                           u"REQUEST > POST http://127.0.0.1:32768/api/note"_s,
                           u"Data:"_s,
                           u"  first"_s,
                           u"  second"_s,
                           u"--- END ERROR ---"_s}
            << QString();
        QTest::newRow("main: bare request")
            << false << failed<HttpSendTimeout>(request(HttpMethod::Get, server + u"/api/patients"_s))
            << QStringList{u"--- HTTP ERROR ---"_s, u"REQUEST > GET http://127.0.0.1:32768/api/patients"_s,
                           u"--- END ERROR ---"_s}
            << QString();
        QTest::newRow("main: skipErrorLog silent")
            << false
            << failed<HttpConnectionError>(
                   skippingErrorLog(request(HttpMethod::Get, server + u"/api/status"_s)))
            << QStringList() << QString();
        QTest::newRow("main: connection time-out only on the console")
            << false << failed<HttpConnectionTimeout>(request(HttpMethod::Get, server + u"/api/status?x=1"_s))
            << QStringList() << u"ConnectionTimeout for http://127.0.0.1:32768/api/status?x=1"_s;

        QTest::newRow("gateway: heartbeat silent")
            << true << failed<HttpConnectionError>(request(HttpMethod::Get, gateway + u"/gateway/info"_s))
            << QStringList() << QString();
        QTest::newRow("gateway: heartbeat with a query silent")
            << true << failed<HttpReceiveTimeout>(request(HttpMethod::Get, gateway + u"/gateway/info?t=1"_s))
            << QStringList() << QString();
        QTest::newRow("gateway: other path logged, token masked")
            << true
            << failed<HttpConnectionError>(request(HttpMethod::Post, gateway + u"/gateway/capture"_s,
                                                   {{"X-Gateway-Token", "secret"}}))
            << QStringList{u"--- HTTP ERROR ---"_s, u"REQUEST > POST http://127.0.0.1:5001/gateway/capture"_s,
                           u"Headers:"_s, u"  X-Gateway-Token: ********"_s, u"--- END ERROR ---"_s}
            << QString();
        QTest::newRow("gateway: connection time-out logged")
            << true
            << failed<HttpConnectionTimeout>(request(HttpMethod::Get, gateway + u"/gateway/pictures"_s))
            << QStringList{u"--- HTTP ERROR ---"_s, u"REQUEST > GET http://127.0.0.1:5001/gateway/pictures"_s,
                           u"--- END ERROR ---"_s}
            << QString();
        QTest::newRow("gateway: skipErrorLog ignored")
            << true
            << failed<HttpConnectionError>(
                   skippingErrorLog(request(HttpMethod::Get, gateway + u"/gateway/status"_s)))
            << QStringList{u"--- HTTP ERROR ---"_s, u"REQUEST > GET http://127.0.0.1:5001/gateway/status"_s,
                           u"--- END ERROR ---"_s}
            << QString();
    }

    void logsFailedExchanges()
    {
        QFETCH(bool, onGateway);
        QFETCH(SharedHttpFailure, failure);
        QFETCH(QStringList, expectedLines);
        QFETCH(QString, expectedDebug);

        const auto log = std::make_shared<RecordingLogRepository>();
        std::unique_ptr<HttpInterceptor> interceptor;
        if (onGateway)
            interceptor = std::make_unique<GatewayHttpErrorLoggingInterceptor>(log);
        else
            interceptor = std::make_unique<HttpErrorLoggingInterceptor>(log);
        if (!expectedDebug.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(expectedDebug));

        interceptor->onError(*failure);

        if (expectedLines.isEmpty()) {
            QCOMPARE(log->entries.size(), 0);
            return;
        }
        QCOMPARE(log->entries.size(), 1);
        const RecordingLogRepository::Entry &entry = log->entries.first();
        QCOMPARE(entry.level, LogLevel::Error);
        QCOMPARE(entry.message, expectedLines.join(u'\n'));
        QCOMPARE(entry.error, failure->toString());
    }

    void writesOneBlockToTheLogFile()
    {
        const QTemporaryDir folder;
        const auto log =
            std::make_shared<LogRepositoryImpl>(std::make_unique<LogFileWriter>(folder.path(), u"main.log"_s),
                                                std::make_shared<ProcessLauncher>(), PlatformPrograms{});
        HttpErrorLoggingInterceptor interceptor(log);
        QTest::ignoreMessage(QtDebugMsg, "ConnectionTimeout for http://127.0.0.1:32768/api/status");

        interceptor.onError(
            *failed<HttpConnectionTimeout>(request(HttpMethod::Get, server + u"/api/status"_s)));
        interceptor.onError(
            *failed<HttpConnectionError>(request(HttpMethod::Get, server + u"/api/patients"_s)));

        QFile file(log->currentFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QCOMPARE(text.count(u"┌"_s), 1);
        QVERIFY2(text.startsWith(u"┌"_s + QString(99, QChar(u'─')) +
                                 u"\r\n│ HttpFailure [connection error]: failed\r\n├"_s),
                 qPrintable(text));
        QVERIFY(
            text.contains(u"│ --- HTTP ERROR ---\r\n│ REQUEST > GET http://127.0.0.1:32768/api/patients\r\n"
                          "│ --- END ERROR ---\r\n└"_s));
    }
};

VELTARO_TEST_MAIN(TestHttpErrorLoggingInterceptors)
#include "test_http_error_logging_interceptors.moc"
