#include "core/http/http_failure.h"
#include "core/interceptors/cloud_http_error_logging_interceptor.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using namespace Qt::StringLiterals;

using SharedHttpFailure = std::shared_ptr<const HttpFailure>;
Q_DECLARE_METATYPE(SharedHttpFailure)

namespace {

const QString apiKey = u"AIza-secret-key"_s;
const QString address = u"http://127.0.0.1:9099/auth/v1/accounts:signInWithPassword"_s;

HttpRequest signInRequest(QVariantMap extra = {})
{
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = QUrl(address + u"?key="_s + apiKey);
    request.headers = {{"Authorization", "Bearer id-token-secret"}, {"Content-Type", "application/json"}};
    request.body = HttpBody::json(QJsonDocument(QJsonObject{{u"password"_s, u"pw-secret"_s}}));
    request.extra = std::move(extra);
    return request;
}

SharedHttpFailure answered(int status, QByteArray body, QVariantMap extra = {})
{
    return std::make_shared<HttpBadResponse>(
        signInRequest(std::move(extra)),
        HttpResponse{status,
                     {},
                     {{"Content-Type", "application/json"}, {"Set-Cookie", "s=cookie-secret"}},
                     std::move(body)});
}

template <typename Failure> SharedHttpFailure failed(QString message)
{
    return std::make_shared<Failure>(signInRequest(), std::move(message));
}

} // namespace

class TestCloudHttpErrorLoggingInterceptor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void logsOnlyWhatCarriesNoCredential_data()
    {
        QTest::addColumn<SharedHttpFailure>("failure");
        QTest::addColumn<QStringList>("expectedLines"); // empty: nothing logged

        const QStringList head{u"--- CLOUD HTTP ERROR ---"_s, u"REQUEST > POST "_s + address};
        const QString end = u"--- END ERROR ---"_s;
        QTest::newRow("authentication code before its explanation")
            << answered(400, R"({"error":{"code":400,"message":"TOO_MANY_ATTEMPTS_TRY_LATER : pw-secret"}})")
            << head + QStringList{u"RESPONSE > status 400"_s, u"ERROR > TOO_MANY_ATTEMPTS_TRY_LATER"_s, end};
        QTest::newRow("database status, not its prose")
            << answered(409, R"({"error":{"code":409,"message":"Transaction pw-secret","status":"ABORTED"}})")
            << head + QStringList{u"RESPONSE > status 409"_s, u"ERROR > ABORTED"_s, end};
        QTest::newRow("body that is not an error object")
            << answered(502, "<html>pw-secret</html>") << head + QStringList{u"RESPONSE > status 502"_s, end};
        QTest::newRow("no answer") << failed<HttpConnectionError>(u"Connection refused (POST "_s + address +
                                                                  u")"_s)
                                   << head + QStringList{u"FAILURE > connection error"_s, end};
        QTest::newRow("receive time-out")
            << failed<HttpReceiveTimeout>(u"took too long ("_s + address + u"?key="_s + apiKey + u")"_s)
            << head + QStringList{u"FAILURE > receive timeout"_s, end};
        QTest::newRow("connection time-out: debug console only")
            << failed<HttpConnectionTimeout>(u"slow"_s) << QStringList();
        QTest::newRow("request asked not to be logged")
            << answered(500, "{}", {{HttpRequest::skipErrorLogFlag, true}}) << QStringList();
        QTest::newRow("status the request expects")
            << answered(404, "{}", {{CloudHttpErrorLoggingInterceptor::expectedStatusFlag, 404}})
            << QStringList();
        QTest::newRow("another status than the expected one")
            << answered(500, "{}", {{CloudHttpErrorLoggingInterceptor::expectedStatusFlag, 404}})
            << head + QStringList{u"RESPONSE > status 500"_s, end};
    }

    void logsOnlyWhatCarriesNoCredential()
    {
        QFETCH(SharedHttpFailure, failure);
        QFETCH(QStringList, expectedLines);
        const auto log = std::make_shared<RecordingLogRepository>();
        CloudHttpErrorLoggingInterceptor interceptor(log);

        interceptor.onError(*failure);

        if (expectedLines.isEmpty()) {
            QVERIFY(log->entries.isEmpty());
            return;
        }
        QCOMPARE(log->entries.size(), 1);
        const RecordingLogRepository::Entry &entry = log->entries.constFirst();
        QCOMPARE(entry.level, LogLevel::Error);
        QCOMPARE(entry.message.split(u'\n'), expectedLines);
        QVERIFY(entry.error.startsWith(u"HttpFailure ["_s));
        for (const QString &secret : {apiKey, u"pw-secret"_s, u"id-token-secret"_s, u"cookie-secret"_s})
            QVERIFY2(!(entry.message + entry.error).contains(secret), qPrintable(secret));
    }

    void loggedFailureKeepsItsKind()
    {
        const auto timeout = failed<HttpReceiveTimeout>(u"took too long"_s);
        const HttpFailure shown = CloudHttpErrorLoggingInterceptor::sanitized(*timeout);
        QVERIFY(shown.isTimeout());
        QCOMPARE(shown.request().url, QUrl(address));
        QVERIFY(shown.request().headers.isEmpty());
        QVERIFY(shown.request().body.isEmpty());
        QVERIFY(!shown.response());
    }
};

VELTARO_TEST_MAIN(TestCloudHttpErrorLoggingInterceptor)
#include "test_cloud_http_error_logging_interceptor.moc"
