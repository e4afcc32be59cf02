#include "core/http/http_cancel_token.h"
#include "core/http/http_client.h"
#include "support/full_backlog_listener.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_http_server.h"

#include <QBuffer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

using Behaviour = LoopbackHttpServer::Answer::Behaviour;

// Self-signed for 127.0.0.1 (EC P-256, valid until 2126): a client that checks certificates
// refuses it.
constexpr char selfSignedKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg+WTjKwaVy4PldcT1
nXAMVZVWIC9ZA+TD2pjLQVJDuM6hRANCAAS9KuHKrwLKKiW5AVJn5eP7p8H5v7Wd
RyfItzcQ+XSJmwH8vlOnFjGxJ7aaDD2/txb3GtUvUaprgHTT5r4E9H6q
-----END PRIVATE KEY-----
)";
constexpr char selfSignedCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUHUKdOaNDvYyQ5K8Y3ChYXtteP3kwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNTAyNTQ1N1oYDzIxMjYxMTIx
MDI1NDU3WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAS9KuHKrwLKKiW5AVJn5eP7p8H5v7WdRyfItzcQ+XSJmwH8vlOnFjGx
J7aaDD2/txb3GtUvUaprgHTT5r4E9H6qo2QwYjAdBgNVHQ4EFgQUv1FflZ2qmINj
aoWD+unahjKr1BgwHwYDVR0jBBgwFoAUv1FflZ2qmINjaoWD+unahjKr1BgwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IQCZV+FLS0mZ1n6vxZZHoID4D2IWVu/ay2ubmCrYzGWffQIgBflpG9dmAqOwV514
lPwbQCZEzC10azr2SHrIOkK+I38=
-----END CERTIFICATE-----
)";

// Writes down what the chain sees, and marks each request so the server can tell it went through.
class RecordingInterceptor final : public HttpInterceptor
{
public:
    QStringList events;

    void onRequest(HttpRequest &request) override
    {
        events << QStringLiteral("request ") + request.url.path();
        request.headers.emplaceBack("X-Intercepted", "yes");
    }
    void onError(const HttpFailure &failure) override
    {
        events << QStringLiteral("error ") + HttpFailure::kindName(failure.kind());
    }
};

struct Outcome
{
    std::optional<HttpResponse> response;
    std::optional<HttpFailure::Kind> failure;
    bool failureTypeMatchesKind = false;
    bool isTimeout = false;
    QString failureText;
    std::optional<HttpResponse> failureResponse;
};

// The subclass thrown must be the one its kind names: callers catch by type.
bool typeMatchesKind(const HttpFailure &failure)
{
    switch (failure.kind()) {
    case HttpFailure::Kind::ConnectionTimeout:
        return dynamic_cast<const HttpConnectionTimeout *>(&failure) != nullptr;
    case HttpFailure::Kind::SendTimeout:
        return dynamic_cast<const HttpSendTimeout *>(&failure) != nullptr;
    case HttpFailure::Kind::ReceiveTimeout:
        return dynamic_cast<const HttpReceiveTimeout *>(&failure) != nullptr;
    case HttpFailure::Kind::BadCertificate:
        return dynamic_cast<const HttpBadCertificate *>(&failure) != nullptr;
    case HttpFailure::Kind::BadResponse:
        return dynamic_cast<const HttpBadResponse *>(&failure) != nullptr;
    case HttpFailure::Kind::Cancelled:
        return dynamic_cast<const HttpCancelled *>(&failure) != nullptr;
    case HttpFailure::Kind::ConnectionError:
        return dynamic_cast<const HttpConnectionError *>(&failure) != nullptr;
    case HttpFailure::Kind::Unknown:
        return dynamic_cast<const HttpUnknownError *>(&failure) != nullptr;
    }
    return false;
}

QCoro::Task<Outcome> capture(QCoro::Task<HttpResponse> exchange)
{
    Outcome outcome;
    try {
        outcome.response = co_await exchange;
    } catch (const HttpFailure &failure) {
        outcome.failure = failure.kind();
        outcome.failureTypeMatchesKind = typeMatchesKind(failure);
        outcome.isTimeout = failure.isTimeout();
        outcome.failureText = failure.toString();
        outcome.failureResponse = failure.response();
    }
    co_return outcome;
}

// Runs one exchange in an event loop; empty when it has not ended within five seconds.
std::optional<Outcome> run(QCoro::Task<HttpResponse> exchange)
{
    std::optional<Outcome> outcome;
    QEventLoop loop;
    QTimer::singleShot(5s, &loop, &QEventLoop::quit);
    QCoro::connect(capture(std::move(exchange)), &loop, [&outcome, &loop](Outcome ended) {
        outcome = std::move(ended);
        loop.quit();
    });
    // An exchange refused before any waiting has already ended, and a quit before exec() is lost.
    if (!outcome)
        loop.exec();
    return outcome;
}

QByteArray pseudoRandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state);
    }
    return bytes;
}

enum class Scenario
{
    RefusedConnection,
    UnansweredHandshake,
    UnreadUpload,
    SilentServer,
    ServerError,
    ClosedWithoutAnswer,
    CancelledWhileWaiting,
    CancelledBeforeSending,
    SelfSignedCertificate,
};

} // namespace

Q_DECLARE_METATYPE(HttpBody)
Q_DECLARE_METATYPE(HttpMethod)
Q_DECLARE_METATYPE(HttpFailure::Kind)
Q_DECLARE_METATYPE(Scenario)

class TestHttpClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Whatever the environment says, nothing may leave through a proxy.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }

    void jsonAnswerIsReadWithStatusHeadersAndBody()
    {
        LoopbackHttpServer server;
        QVERIFY(server.isListening());
        server.setAnswer(
            {.headers = {{"Content-Type", "application/json"}, {"X-Request-Id", "abc"}, {"X-Later", "2"}},
             .body = R"({"name":"Dupont","visits":[1,2]})"});
        const auto interceptor = std::make_shared<RecordingInterceptor>();
        HttpClient client({.connect = 2s, .send = 2s, .receive = 2s}, {interceptor});

        const auto outcome = run(client.get(server.url(QStringLiteral("/patients?page=2"))));

        QVERIFY(outcome);
        QVERIFY2(outcome->response, qPrintable(outcome->failureText));
        const HttpResponse &response = *outcome->response;
        QCOMPARE(response.statusCode, 200);
        QCOMPARE(response.reasonPhrase, QByteArray("OK"));
        QCOMPARE(response.header("x-request-id"), QByteArray("abc"));
        const auto position = [&response](const QByteArray &name) {
            return std::find_if(response.headers.cbegin(), response.headers.cend(),
                                [&name](const auto &header) { return header.first == name; }) -
                   response.headers.cbegin();
        };
        QVERIFY(position("X-Request-Id") < position("X-Later"));
        QVERIFY(position("X-Later") < response.headers.size());
        QVERIFY(response.isTextual());
        QCOMPARE(response.json().toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("Dupont"));
        QCOMPARE(response.json().toObject().value(QStringLiteral("visits")).toArray().size(), 2);

        QCOMPARE(interceptor->events, QStringList{QStringLiteral("request /patients")});
        QCOMPARE(server.requests().size(), 1);
        const LoopbackHttpServer::Request &received = server.requests().constFirst();
        QCOMPARE(received.method, QByteArray("GET"));
        QCOMPARE(received.target, QByteArray("/patients?page=2"));
        QCOMPARE(received.header("X-Intercepted"), QByteArray("yes"));
    }

    void bodyArrivesIntact_data()
    {
        QTest::addColumn<HttpMethod>("method");
        QTest::addColumn<HttpBody>("body");
        QTest::addColumn<QByteArray>("expectedType");
        QTest::addColumn<QByteArrayList>("expectedInBody");
        QTest::addColumn<QByteArrayList>("absentFromBody");

        const QByteArray bytes = pseudoRandomBytes(1 << 20);
        QTest::newRow("bytes") << HttpMethod::Post << HttpBody::bytes(bytes, "image/jpeg")
                               << QByteArray("image/jpeg") << QByteArrayList{bytes} << QByteArrayList{};

        const QJsonDocument document(QJsonObject{{QStringLiteral("patientId"), 42}});
        QTest::newRow("json") << HttpMethod::Patch << HttpBody::json(document)
                              << QByteArray("application/json") << QByteArrayList{R"({"patientId":42})"}
                              << QByteArrayList{};

        const auto device = std::make_shared<QBuffer>();
        device->setData(bytes);
        device->open(QIODevice::ReadOnly);
        QTest::newRow("stream") << HttpMethod::Put << HttpBody::stream(device, bytes.size())
                                << QByteArray("application/octet-stream") << QByteArrayList{bytes}
                                << QByteArrayList{};

        const QByteArray picture = pseudoRandomBytes(64 * 1024);
        const QList<HttpMultipartPart> parts{
            {.name = QStringLiteral("patientId"), .content = "42"},
            {.name = QStringLiteral("picture"),
             .content = picture,
             .fileName = QStringLiteral("scan \"front\"\r\nX-Injected: 1.jpg"),
             .contentType = "image/jpeg"},
        };
        QTest::newRow("multipart with a hostile file name")
            << HttpMethod::Post << HttpBody::multipart(parts) << QByteArray("multipart/form-data; boundary=")
            << QByteArrayList{"Content-Disposition: form-data; name=\"patientId\"\r\n\r\n42\r\n",
                              "Content-Disposition: form-data; name=\"picture\"; "
                              "filename=\"scan %22front%22%0D%0AX-Injected: 1.jpg\"",
                              "Content-Type: image/jpeg", picture}
            << QByteArrayList{"\nX-Injected"};
    }

    void bodyArrivesIntact()
    {
        QFETCH(HttpMethod, method);
        QFETCH(HttpBody, body);
        QFETCH(QByteArray, expectedType);
        QFETCH(QByteArrayList, expectedInBody);
        QFETCH(QByteArrayList, absentFromBody);
        LoopbackHttpServer server;
        QVERIFY(server.isListening());
        HttpClient client({.connect = 2s, .send = 2s, .receive = 2s}, {});

        const auto outcome =
            run(client.send({.method = method, .url = server.url(QStringLiteral("/upload")), .body = body}));

        QVERIFY(outcome);
        QVERIFY2(outcome->response, qPrintable(outcome->failureText));
        QCOMPARE(server.requests().size(), 1);
        const LoopbackHttpServer::Request &received = server.requests().constFirst();
        QCOMPARE(received.method, httpMethodName(method));
        QVERIFY2(received.header("Content-Type").startsWith(expectedType), received.header("Content-Type"));
        if (body.length() >= 0)
            QCOMPARE(received.body.size(), body.length());
        for (const QByteArray &expected : expectedInBody)
            QVERIFY2(received.body.contains(expected), expected.left(80).constData());
        for (const QByteArray &absent : absentFromBody)
            QVERIFY2(!received.body.contains(absent), absent.constData());
    }

    void failureIsTypedAndSeenOnceByTheInterceptors_data()
    {
        QTest::addColumn<Scenario>("scenario");
        QTest::addColumn<HttpFailure::Kind>("expected");
        QTest::newRow("connection refused")
            << Scenario::RefusedConnection << HttpFailure::Kind::ConnectionError;
        QTest::newRow("connect time-out")
            << Scenario::UnansweredHandshake << HttpFailure::Kind::ConnectionTimeout;
        QTest::newRow("send time-out") << Scenario::UnreadUpload << HttpFailure::Kind::SendTimeout;
        QTest::newRow("receive time-out") << Scenario::SilentServer << HttpFailure::Kind::ReceiveTimeout;
        QTest::newRow("bad answer") << Scenario::ServerError << HttpFailure::Kind::BadResponse;
        QTest::newRow("closed without answer")
            << Scenario::ClosedWithoutAnswer << HttpFailure::Kind::ConnectionError;
        QTest::newRow("cancelled while waiting")
            << Scenario::CancelledWhileWaiting << HttpFailure::Kind::Cancelled;
        QTest::newRow("cancelled before sending")
            << Scenario::CancelledBeforeSending << HttpFailure::Kind::Cancelled;
        QTest::newRow("self-signed certificate")
            << Scenario::SelfSignedCertificate << HttpFailure::Kind::BadCertificate;
    }

    void failureIsTypedAndSeenOnceByTheInterceptors()
    {
        QFETCH(Scenario, scenario);
        QFETCH(HttpFailure::Kind, expected);
        LoopbackHttpServer server;
        QVERIFY(server.isListening());
        QUrl url = server.url(QStringLiteral("/x"));
        HttpRequest request{.url = url};
        std::optional<FullBacklogListener> backlog;
        QSslServer tlsServer;

        switch (scenario) {
        case Scenario::RefusedConnection: {
            // Free a moment ago and closed again at the end of this block: nothing listens there.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            url.setPort(closed.serverPort());
            break;
        }
        case Scenario::UnansweredHandshake:
            backlog.emplace();
            QVERIFY(backlog->isReady());
            url.setPort(backlog->port());
            break;
        case Scenario::UnreadUpload:
            // Well beyond what the loopback socket buffers on both ends can absorb.
            server.setAnswer({.behaviour = Behaviour::NeverRead});
            request.method = HttpMethod::Post;
            request.body = HttpBody::bytes(QByteArray(32 << 20, 'x'));
            break;
        case Scenario::SilentServer:
            server.setAnswer({.behaviour = Behaviour::NeverAnswer});
            break;
        case Scenario::ServerError:
            server.setAnswer({.status = 500,
                              .reason = "Internal Server Error",
                              .headers = {{"Content-Type", "application/json"}},
                              .body = R"({"error":"boom"})"});
            break;
        case Scenario::ClosedWithoutAnswer:
            server.setAnswer({.behaviour = Behaviour::Close});
            break;
        case Scenario::CancelledWhileWaiting:
            server.setAnswer({.behaviour = Behaviour::NeverAnswer});
            request.cancelToken = std::make_shared<HttpCancelToken>();
            connect(&server, &LoopbackHttpServer::requestReceived, request.cancelToken.get(),
                    &HttpCancelToken::cancel);
            break;
        case Scenario::CancelledBeforeSending:
            request.cancelToken = std::make_shared<HttpCancelToken>();
            request.cancelToken->cancel();
            break;
        case Scenario::SelfSignedCertificate: {
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(QSslCertificate(selfSignedCertificate));
            configuration.setPrivateKey(QSslKey(selfSignedKey, QSsl::Ec));
            tlsServer.setSslConfiguration(configuration);
            QVERIFY(tlsServer.listen(QHostAddress::LocalHost));
            url.setScheme(QStringLiteral("https"));
            url.setPort(tlsServer.serverPort());
            break;
        }
        }
        request.url = url;
        const auto interceptor = std::make_shared<RecordingInterceptor>();
        HttpClient client({.connect = 300ms, .send = 300ms, .receive = 300ms}, {interceptor});

        const auto outcome = run(client.send(request));

        QVERIFY(outcome);
        QVERIFY2(outcome->failure, "the exchange succeeded");
        QCOMPARE(*outcome->failure, expected);
        QVERIFY(outcome->failureTypeMatchesKind);
        QCOMPARE(interceptor->events,
                 (QStringList{QStringLiteral("request /x"),
                              QStringLiteral("error ") + HttpFailure::kindName(expected)}));
        const QString target =
            QStringLiteral("%1 %2").arg(QString::fromLatin1(httpMethodName(request.method)), url.toString());
        QVERIFY2(outcome->failureText.contains(target), qPrintable(outcome->failureText));
        QVERIFY2(outcome->failureText.startsWith(
                     QStringLiteral("HttpFailure [%1]: ").arg(HttpFailure::kindName(expected))),
                 qPrintable(outcome->failureText));
        const bool isTimeout = expected == HttpFailure::Kind::ConnectionTimeout ||
                               expected == HttpFailure::Kind::SendTimeout ||
                               expected == HttpFailure::Kind::ReceiveTimeout;
        QCOMPARE(outcome->isTimeout, isTimeout);
        if (isTimeout)
            QVERIFY2(outcome->failureText.contains(QStringLiteral("0:00:00.300")),
                     qPrintable(outcome->failureText));
        if (scenario == Scenario::CancelledBeforeSending)
            QVERIFY(server.requests().isEmpty());
        if (expected == HttpFailure::Kind::BadResponse) {
            QVERIFY(outcome->failureResponse);
            QCOMPARE(outcome->failureResponse->statusCode, 500);
            QCOMPARE(outcome->failureResponse->body, QByteArray(R"({"error":"boom"})"));
            QCOMPARE(outcome->failureResponse->json().toObject().value(QStringLiteral("error")).toString(),
                     QStringLiteral("boom"));
        } else {
            QVERIFY(!outcome->failureResponse);
        }
    }

    void requestTimeoutReplacesTheClients_data()
    {
        QTest::addColumn<int>("clientLimit");
        QTest::addColumn<int>("requestLimit");
        QTest::addColumn<bool>("serverAnswers");
        QTest::addColumn<bool>("timesOut");
        QTest::newRow("shorter on the request") << 10000 << 200 << false << true;
        QTest::newRow("zero on the request means none") << 200 << 0 << true << false;
    }

    void requestTimeoutReplacesTheClients()
    {
        QFETCH(int, clientLimit);
        QFETCH(int, requestLimit);
        QFETCH(bool, serverAnswers);
        QFETCH(bool, timesOut);
        LoopbackHttpServer server;
        QVERIFY(server.isListening());
        // Answering after twice the client's own limit shows that limit is not applied.
        server.setAnswer(serverAnswers
                             ? LoopbackHttpServer::Answer{.delay = std::chrono::milliseconds(2 * clientLimit)}
                             : LoopbackHttpServer::Answer{.behaviour = Behaviour::NeverAnswer});
        HttpClient client({.connect = 2s, .send = 2s, .receive = std::chrono::milliseconds(clientLimit)}, {});

        const auto outcome =
            run(client.get(server.url(), {.receiveTimeout = std::chrono::milliseconds(requestLimit)}));

        QVERIFY(outcome);
        QCOMPARE(outcome->failure.has_value(), timesOut);
        if (timesOut) {
            QCOMPARE(*outcome->failure, HttpFailure::Kind::ReceiveTimeout);
            QVERIFY2(outcome->failureText.contains(
                         HttpTimeouts::durationText(std::chrono::milliseconds(requestLimit))),
                     qPrintable(outcome->failureText));
        } else {
            QCOMPARE(outcome->response->statusCode, 200);
        }
    }

    void jsonReadsAnyJsonText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("object") << QByteArray(R"({"a":1})")
                                << QJsonValue(QJsonObject{{QStringLiteral("a"), 1}});
        QTest::newRow("array") << QByteArray("[1, 2]") << QJsonValue(QJsonArray{1, 2});
        QTest::newRow("bare number") << QByteArray(" 42 ") << QJsonValue(42);
        QTest::newRow("bare string") << QByteArray(R"("ok")") << QJsonValue(QStringLiteral("ok"));
        QTest::newRow("two values") << QByteArray("1, 2") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("not JSON") << QByteArray("<html>") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("empty") << QByteArray() << QJsonValue(QJsonValue::Undefined);
    }

    void jsonReadsAnyJsonText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QJsonValue, expected);
        QCOMPARE(HttpResponse{.body = body}.json(), expected);
    }

    void durationTextShowsHoursToMilliseconds_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << QStringLiteral("0:00:00.000");
        QTest::newRow("two seconds") << 2000 << QStringLiteral("0:00:02.000");
        QTest::newRow("every unit") << 3723004 << QStringLiteral("1:02:03.004");
    }

    void durationTextShowsHoursToMilliseconds()
    {
        QFETCH(int, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(HttpTimeouts::durationText(std::chrono::milliseconds(milliseconds)), text);
    }
};

VELTARO_TEST_MAIN(TestHttpClient)
#include "test_http_client.moc"
