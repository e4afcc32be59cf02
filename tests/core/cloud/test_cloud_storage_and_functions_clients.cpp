/*
 * Exercises the storage and functions clients against the loopback cloud; both share one HTTP
 * client and one authentication client built over an in-memory store. Storage reads send the
 * object path as a single percent-encoded component with alt=media, and add a bearer token only
 * when a user is signed in. Function calls need a user and get a token from the auth client before
 * posting. Non-success statuses come back as answers, while network failures are thrown. A final
 * test shows each client naming the setting it lacks.
 */
#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_auth_exception.h"
#include "core/cloud/cloud_auth_session.h"
#include "core/cloud/cloud_functions_client.h"
#include "core/cloud/cloud_not_configured_exception.h"
#include "core/cloud/cloud_storage_client.h"
#include "core/di/http_client_builders.h"
#include "core/http/http_client.h"
#include "core/services/in_memory_secure_store.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_cloud.h"
#include "support/recording_log_repository.h"

#include <QJsonObject>
#include <QNetworkProxy>

using namespace Qt::StringLiterals;
using Behaviour = LoopbackHttpServer::Answer::Behaviour;

namespace {

const QString idToken = u"id-token-SSS"_s;
const QString freshIdToken = u"id-token-FRESH"_s;
const QString objectPath = u"gateway/scripts/update 117.sh"_s;
// The slashes and the space are escaped into one path segment: "/" becomes %2F and " " becomes
// %20.
const QString encodedObjectPath =
    u"/storage/v0/b/veltaro-loopback.appspot.com/o/gateway%2Fscripts%2Fupdate%20117.sh"_s;
const QString functionPath = u"/functions/resolveAccessGate"_s;
const QString tokenPath = u"/securetoken/v1/token"_s;

} // namespace

class TestCloudStorageAndFunctionsClients : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // The member config is set from the parameter, or else from the loopback server; cloud is
        // declared first, so it already exists when config() is read.
        explicit Fixture(std::optional<CloudConfig> config = std::nullopt)
            : config(config.value_or(cloud.config()))
        {}

        LoopbackCloud cloud;
        CloudConfig config;
        std::shared_ptr<RecordingLogRepository> log = std::make_shared<RecordingLogRepository>();
        std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
        std::shared_ptr<HttpClient> http = buildCloudHttpClient(log);
        // One auth client serves both storage and functions, so a session restored through it
        // applies to both.
        std::shared_ptr<CloudAuthClient> auth = std::make_shared<CloudAuthClient>(http, config, store);
        CloudStorageClient storage{http, config, auth};
        CloudFunctionsClient functions{http, config, auth};

        // A user signed in earlier, whose token is good for another hour.
        bool signIn() { return LoopbackCloud::restoreSignedInSession(*store, *auth, idToken); }
    };

private Q_SLOTS:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    void readObjectGetsTheBytesWithThePathAsOneComponent_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in: bearer") << true;
        QTest::newRow("anonymous") << false;
    }

    void readObjectGetsTheBytesWithThePathAsOneComponent()
    {
        QFETCH(bool, signedIn);
        Fixture fixture;
        if (signedIn)
            QVERIFY(fixture.signIn());
        // The answer is registered under the encoded path, so the test passes only if the client
        // escapes the object path.
        fixture.cloud.on("GET", encodedObjectPath,
                         {.headers = {{"Content-Type", "text/x-sh"}}, .body = "#!/bin/sh\necho 117\n"});

        const auto bytes = awaitTask(fixture.storage.readObject(objectPath));

        QVERIFY(bytes.succeeded());
        QCOMPARE(*bytes.value, QByteArray("#!/bin/sh\necho 117\n"));
        const LoopbackHttpServer::Request &request = fixture.cloud.requests().constFirst();
        QCOMPARE(request.method, QByteArray("GET"));
        // The raw request target is the encoded path followed by ?alt=media.
        QCOMPARE(request.target, encodedObjectPath.toUtf8() + "?alt=media");
        // An anonymous read carries no Authorization header at all.
        QCOMPARE(request.header("Authorization"), signedIn ? "Bearer " + idToken.toUtf8() : QByteArray());
    }

    void missingObjectFailsWithItsStatus()
    {
        Fixture fixture;
        fixture.cloud.on("GET", encodedObjectPath, LoopbackCloud::error(404, u"Not Found."_s));

        const auto bytes = awaitTask(fixture.storage.readObject(objectPath));

        const auto failure = bytes.failureAs<HttpBadResponse>();
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 404);
        // A 404 is thrown as HttpBadResponse with its status and logged exactly once.
        QCOMPARE(fixture.log->entries.size(), 1);
    }

    void publicDownloadUrlNamesBucketAndObject()
    {
        Fixture fixture;
        // The URL is built from the loopback port and the given bucket, with the object path
        // escaped as one segment; no request is made.
        QCOMPARE(
            fixture.storage.publicDownloadUrl(u"veltaro-updates"_s, u"client/win/stable/latest/appcast.xml"_s)
                .toString(QUrl::FullyEncoded),
            u"http://127.0.0.1:%1/storage/v0/b/veltaro-updates/o/client%2Fwin%2Fstable%2Flatest%2Fappcast.xml?alt=media"_s
                .arg(fixture.cloud.port()));
    }

    void functionIsPostedWithAFreshToken()
    {
        Fixture fixture;
        QVERIFY(fixture.signIn());
        fixture.cloud.on("POST", tokenPath,
                         LoopbackCloud::json(200, QJsonObject{{u"id_token"_s, freshIdToken},
                                                              {u"refresh_token"_s, u"refresh"_s},
                                                              {u"expires_in"_s, u"3600"_s}}));
        fixture.cloud.on(
            "POST", functionPath,
            LoopbackCloud::json(200, QJsonObject{{u"outcome"_s, QJsonObject{{u"severity"_s, u"none"_s}}}}));
        const QJsonObject body{{u"clientVersion"_s, u"1.0.0+1"_s}};

        const auto response = awaitTask(fixture.functions.post(u"/resolveAccessGate"_s, body));

        QVERIFY(response.succeeded());
        QCOMPARE(response.value->statusCode, 200);
        QCOMPARE(
            response.value->body.toObject().value(u"outcome"_s).toObject().value(u"severity"_s).toString(),
            u"none"_s);
        // The stored token was good for another hour, yet two requests are recorded: the token
        // exchange first, then the function call with the fresh token.
        QCOMPARE(fixture.cloud.requests().size(), 2);
        QCOMPARE(LoopbackCloud::pathOf(fixture.cloud.requests().at(0)), tokenPath);
        const LoopbackHttpServer::Request &call = fixture.cloud.requests().at(1);
        QCOMPARE(call.target, functionPath.toUtf8());
        QCOMPARE(call.header("Authorization"), "Bearer " + freshIdToken.toUtf8());
        QVERIFY(call.header("Content-Type").startsWith("application/json"));
        QCOMPARE(LoopbackCloud::bodyJson(call).toObject(), body);
    }

    void functionStatusOutsideSuccessIsAnswered_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("forbidden") << 403;
        QTest::newRow("server error") << 500;
    }

    void functionStatusOutsideSuccessIsAnswered()
    {
        QFETCH(int, status);
        Fixture fixture;
        QVERIFY(fixture.signIn());
        // Non-2xx answers arrive as a successful task whose response reports !isSuccess and keeps
        // the raw body in bodyBytes.
        fixture.cloud.on("POST", functionPath, {.status = status, .reason = "Error", .body = "denied"});

        const auto response = awaitTask(fixture.functions.post(u"/resolveAccessGate"_s, {}, false));

        QVERIFY(response.succeeded());
        QCOMPARE(response.value->statusCode, status);
        QCOMPARE(response.value->bodyBytes, QByteArray("denied"));
        QVERIFY(!response.value->isSuccess());
    }

    void functionNetworkFailureIsThrown()
    {
        Fixture fixture;
        QVERIFY(fixture.signIn());
        fixture.cloud.on("POST", functionPath, {.behaviour = Behaviour::Close});

        const auto response = awaitTask(fixture.functions.post(u"/resolveAccessGate"_s, {}, false));

        // A closed connection is an HttpFailure but not an HttpBadResponse, since no status ever
        // arrived.
        QVERIFY(response.failureAs<HttpFailure>());
        QVERIFY(!response.failureAs<HttpBadResponse>());
    }

    void functionWithoutUserIsRefusedBeforeSending()
    {
        Fixture fixture;
        const auto response = awaitTask(fixture.functions.post(u"/resolveAccessGate"_s, {}));
        // Without a user the call fails before any request is sent.
        QCOMPARE(response.failureAs<CloudAuthException>()->code(), CloudAuthException::noCurrentUser);
        QVERIFY(fixture.cloud.requests().isEmpty());
    }

    void missingSettingsAreReportedClearly()
    {
        LoopbackCloud cloud;
        CloudConfig config = cloud.config();
        // Clearing both settings makes each client fail with CloudNotConfiguredException naming
        // its missing variable, with no answers registered on the server.
        config.project.storageBucket.clear();
        config.functionsBaseUrl = QUrl();
        Fixture fixture(config);

        const auto bytes = awaitTask(fixture.storage.readObject(objectPath));
        const auto response = awaitTask(fixture.functions.post(u"/resolveAccessGate"_s, {}));

        QVERIFY(bytes.failureAs<CloudNotConfiguredException>()->message().contains(
            u"VELTARO_FIREBASE_STORAGE_BUCKET"_s));
        QVERIFY(response.failureAs<CloudNotConfiguredException>()->message().contains(
            u"VELTARO_FUNCTIONS_BASE_URL"_s));
    }
};

VELTARO_TEST_MAIN(TestCloudStorageAndFunctionsClients)
#include "test_cloud_storage_and_functions_clients.moc"
