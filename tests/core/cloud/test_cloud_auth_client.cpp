/*
 * Drives the cloud authentication client against a loopback HTTP server that plays the identity
 * and token services. It checks the requests the client sends, the users and errors it returns,
 * the session it keeps in the secure store and what it writes to the log. Each test builds a fresh
 * Fixture, so server, log, store and HTTP client are isolated, and registers answers for a method
 * and path before creating and calling the client. awaitTask runs each task to completion and
 * exposes the value or the failure. Several tests gather every logged text and failure message and
 * check that no password, token or API key appears in them.
 */
#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_auth_exception.h"
#include "core/cloud/cloud_not_configured_exception.h"
#include "core/config/deployment_settings.h"
#include "core/di/http_client_builders.h"
#include "core/http/http_client.h"
#include "core/services/in_memory_secure_store.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_cloud.h"
#include "support/recording_log_repository.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using Behaviour = LoopbackHttpServer::Answer::Behaviour;

namespace {

// These values double as search strings: credentials() lists them for the checks that nothing
// written contains them.
const QString email = u"dr.martin@cabinet.test"_s;
const QString password = u"Pa55-word-never-logged"_s;
const QString idToken = u"id-token-AAA-never-logged"_s;
const QString refreshToken = u"refresh-token-RRR-never-logged"_s;
const QString newIdToken = u"id-token-BBB-never-logged"_s;
const QString customToken = u"custom-token-CCC-never-logged"_s;

// Paths the tests register answers on and then compare with the requests the server recorded.
const QString signInPath = u"/auth/v1/accounts:signInWithPassword"_s;
const QString customTokenPath = u"/auth/v1/accounts:signInWithCustomToken"_s;
const QString lookupPath = u"/auth/v1/accounts:lookup"_s;
const QString tokenPath = u"/securetoken/v1/token"_s;

// A password sign-in answer whose expiresIn is a string of seconds: "60" puts the token inside the
// five-minute refresh window and "3600" puts it outside.
QJsonObject signInAnswer(const QString &expiresIn)
{
    return QJsonObject{{u"kind"_s, u"identitytoolkit#VerifyPasswordResponse"_s},
                       {u"localId"_s, u"uid-42"_s},
                       {u"email"_s, email},
                       {u"displayName"_s, QString()},
                       {u"idToken"_s, idToken},
                       {u"registered"_s, true},
                       {u"refreshToken"_s, refreshToken},
                       {u"expiresIn"_s, expiresIn}};
}

// A token-service answer in its snake_case form, carrying newIdToken so a test can tell a
// refreshed token from the first one.
QJsonObject refreshAnswer()
{
    return QJsonObject{{u"access_token"_s, newIdToken}, {u"expires_in"_s, u"3600"_s},
                       {u"token_type"_s, u"Bearer"_s},  {u"refresh_token"_s, refreshToken},
                       {u"id_token"_s, newIdToken},     {u"user_id"_s, u"uid-42"_s},
                       {u"project_id"_s, u"42"_s}};
}

QStringList credentials()
{
    // The API key is listed because the client sends it as the key query item, and that query must
    // not reach the log either.
    return {password, idToken, refreshToken, newIdToken, customToken, LoopbackCloud::apiKey};
}

// Every text of the entries and of the failure, so that a test can look for credentials in them.
QString everythingWritten(const RecordingLogRepository &log, const std::exception_ptr &failure)
{
    QStringList texts;
    for (const RecordingLogRepository::Entry &entry : log.entries)
        texts << entry.message << entry.error;
    if (failure) {
        try {
            // Rethrowing is the only way to reach the exception behind an exception_ptr; both
            // errorText's rendering and what() are kept because they may differ.
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            texts << errorText(error) << QString::fromUtf8(error.what());
        }
    }
    return texts.join(u'\n');
}

} // namespace

class TestCloudAuthClient : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Members are built in declaration order, so the log exists before the HTTP client that
        // writes to it.
        LoopbackCloud cloud;
        std::shared_ptr<RecordingLogRepository> log = std::make_shared<RecordingLogRepository>();
        std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
        std::shared_ptr<HttpClient> http = buildCloudHttpClient(log);

        // Each call makes a new client over the same store, which is how tests play a second
        // start; a given config replaces the loopback one.
        std::unique_ptr<CloudAuthClient> newClient(std::optional<CloudConfig> config = std::nullopt) const
        {
            return std::make_unique<CloudAuthClient>(http, config.value_or(cloud.config()), store);
        }
    };

private Q_SLOTS:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    void signInWithPasswordSendsTheRequestAndKeepsTheSession()
    {
        Fixture fixture;
        fixture.cloud.on("POST", signInPath, LoopbackCloud::json(200, signInAnswer(u"3600"_s)));
        const auto client = fixture.newClient();
        // The spy is attached before sign-in so that the single expected userChanged emission is
        // counted.
        QSignalSpy changes(client.get(), &CloudAuthClient::userChanged);

        const auto outcome = awaitTask(client->signInWithEmailAndPassword(email, password));

        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, (CloudUser{u"uid-42"_s, email}));
        QCOMPARE(client->currentUser(), std::optional<CloudUser>(CloudUser{u"uid-42"_s, email}));
        QCOMPARE(changes.size(), 1);
        QVERIFY(fixture.store->contains(CloudAuthClient::sessionKey));
        QCOMPARE(fixture.cloud.requests().size(), 1);
        const LoopbackHttpServer::Request &request = fixture.cloud.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(LoopbackCloud::pathOf(request), signInPath);
        // The API key travels as the key query item, and no Authorization header is sent while no
        // session exists.
        QCOMPARE(LoopbackCloud::queryOf(request).queryItemValue(u"key"_s), LoopbackCloud::apiKey);
        QVERIFY(request.header("Content-Type").startsWith("application/json"));
        QVERIFY(request.header("Authorization").isEmpty());
        QCOMPARE(
            LoopbackCloud::bodyJson(request).toObject(),
            (QJsonObject{{u"email"_s, email}, {u"password"_s, password}, {u"returnSecureToken"_s, true}}));
        // A successful exchange logs nothing.
        QVERIFY(fixture.log->entries.isEmpty());
    }

    void signInFailureCarriesTheServiceCode_data()
    {
        QTest::addColumn<int>("status"); // 0: the connection closes without an answer
        QTest::addColumn<QString>("serviceMessage");
        QTest::addColumn<QString>("expectedCode");
        QTest::addColumn<QString>("expectedMessage"); // empty: not checked

        // Each row maps a service error message to the client's code; rows whose expected message
        // is empty skip the message check.
        QTest::newRow("unknown e-mail")
            << 400 << u"EMAIL_NOT_FOUND"_s << u"user-not-found"_s
            << u"The authentication service refused the request (EMAIL_NOT_FOUND)"_s;
        QTest::newRow("wrong password") << 400 << u"INVALID_PASSWORD"_s << u"wrong-password"_s << QString();
        QTest::newRow("disabled account") << 400 << u"USER_DISABLED"_s << u"user-disabled"_s << QString();
        QTest::newRow("malformed e-mail") << 400 << u"INVALID_EMAIL"_s << u"invalid-email"_s << QString();
        QTest::newRow("protected credentials")
            << 400 << u"INVALID_LOGIN_CREDENTIALS"_s << u"invalid-credential"_s << QString();
        QTest::newRow("older credential code")
            << 400 << u"INVALID_CREDENTIAL"_s << u"invalid-credential"_s << QString();
        // The text before " : " is taken as the code and the text after it becomes the message.
        QTest::newRow("too many attempts, text after the code")
            << 400 << u"TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been temporarily disabled."_s
            << u"too-many-requests"_s << u"Access to this account has been temporarily disabled."_s;
        QTest::newRow("other code passes through")
            << 400 << u"OPERATION_NOT_ALLOWED"_s << u"operation-not-allowed"_s << QString();
        // The row above shows an unlisted code passing through lower-cased with dashes; a message
        // with no code at all falls back to internal-error.
        QTest::newRow("prose without code") << 400 << u"API key not valid. Please pass a valid API key."_s
                                            << u"internal-error"_s << QString();
        // Status 0 makes the server close the connection without answering, which the client
        // reports as network-request-failed.
        QTest::newRow("no answer") << 0 << QString() << u"network-request-failed"_s << QString();
    }

    void signInFailureCarriesTheServiceCode()
    {
        QFETCH(int, status);
        QFETCH(QString, serviceMessage);
        QFETCH(QString, expectedCode);
        QFETCH(QString, expectedMessage);
        Fixture fixture;
        fixture.cloud.on("POST", signInPath,
                         status == 0 ? LoopbackCloud::Answer{.behaviour = Behaviour::Close}
                                     : LoopbackCloud::error(status, serviceMessage));
        const auto client = fixture.newClient();

        const auto outcome = awaitTask(client->signInWithEmailAndPassword(email, password));

        const auto failure = outcome.failureAs<CloudAuthException>();
        QVERIFY(failure);
        QCOMPARE(failure->code(), expectedCode);
        if (!expectedMessage.isEmpty())
            QCOMPARE(failure->message(), expectedMessage);
        // A failed sign-in leaves no current user and writes no session.
        QCOMPARE(client->currentUser(), std::nullopt);
        QVERIFY(!fixture.store->contains(CloudAuthClient::sessionKey));
        const QString written = everythingWritten(*fixture.log, outcome.failure);
        for (const QString &credential : credentials())
            QVERIFY2(!written.contains(credential), qPrintable(credential));
    }

    void failedExchangeIsLoggedWithoutAnyCredential()
    {
        Fixture fixture;
        fixture.cloud.on("POST", signInPath, LoopbackCloud::error(400, u"INVALID_PASSWORD"_s));
        const auto client = fixture.newClient();

        const auto outcome = awaitTask(client->signInWithEmailAndPassword(email, password));

        QVERIFY(outcome.failure);
        // Exactly one Error entry per failed exchange; its message gives method, address, status
        // and service message, and the address has no query, so the key item stays out.
        QCOMPARE(fixture.log->entries.size(), 1);
        const RecordingLogRepository::Entry &entry = fixture.log->entries.constFirst();
        QCOMPARE(entry.level, LogLevel::Error);
        // The expected address is the server's port plus the path only.
        const QString address = u"http://127.0.0.1:%1%2"_s.arg(fixture.cloud.port()).arg(signInPath);
        QCOMPARE(entry.message, (QStringList{u"--- CLOUD HTTP ERROR ---"_s, u"REQUEST > POST "_s + address,
                                             u"RESPONSE > status 400"_s, u"ERROR > INVALID_PASSWORD"_s,
                                             u"--- END ERROR ---"_s})
                                    .join(u'\n'));
        QVERIFY(entry.error.contains(address));
        const QString written = everythingWritten(*fixture.log, outcome.failure);
        for (const QString &credential : credentials())
            QVERIFY2(!written.contains(credential), qPrintable(credential));
    }

    void signInWithCustomTokenLooksTheUserUp()
    {
        Fixture fixture;
        // This answer has no localId or email, so the client must follow up with a lookup to build
        // the user.
        fixture.cloud.on("POST", customTokenPath,
                         LoopbackCloud::json(200, QJsonObject{{u"idToken"_s, idToken},
                                                              {u"refreshToken"_s, refreshToken},
                                                              {u"expiresIn"_s, u"3600"_s},
                                                              {u"isNewUser"_s, false}}));
        fixture.cloud.on("POST", lookupPath,
                         LoopbackCloud::json(
                             200, QJsonObject{{u"users"_s, QJsonArray{QJsonObject{{u"localId"_s, u"uid-42"_s},
                                                                                  {u"email"_s, email}}}}}));
        const auto client = fixture.newClient();

        const auto outcome = awaitTask(client->signInWithCustomToken(customToken));

        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, (CloudUser{u"uid-42"_s, email}));
        // Two requests, in order: the token exchange, then the lookup carrying the new idToken in
        // its body.
        QCOMPARE(fixture.cloud.requests().size(), 2);
        const auto &signIn = fixture.cloud.requests().at(0);
        QCOMPARE(LoopbackCloud::pathOf(signIn), customTokenPath);
        QCOMPARE(LoopbackCloud::queryOf(signIn).queryItemValue(u"key"_s), LoopbackCloud::apiKey);
        QCOMPARE(LoopbackCloud::bodyJson(signIn).toObject(),
                 (QJsonObject{{u"token"_s, customToken}, {u"returnSecureToken"_s, true}}));
        const auto &lookup = fixture.cloud.requests().at(1);
        QCOMPARE(LoopbackCloud::pathOf(lookup), lookupPath);
        QCOMPARE(LoopbackCloud::bodyJson(lookup).toObject(), (QJsonObject{{u"idToken"_s, idToken}}));
    }

    void refusedCustomTokenHasItsCode_data()
    {
        QTest::addColumn<QString>("serviceMessage");
        QTest::addColumn<QString>("expectedCode");
        QTest::newRow("invalid") << u"INVALID_CUSTOM_TOKEN"_s << u"invalid-custom-token"_s;
        QTest::newRow("other project") << u"CREDENTIAL_MISMATCH"_s << u"custom-token-mismatch"_s;
    }

    void refusedCustomTokenHasItsCode()
    {
        QFETCH(QString, serviceMessage);
        QFETCH(QString, expectedCode);
        Fixture fixture;
        fixture.cloud.on("POST", customTokenPath, LoopbackCloud::error(400, serviceMessage));
        const auto client = fixture.newClient();

        const auto outcome = awaitTask(client->signInWithCustomToken(customToken));

        const auto failure = outcome.failureAs<CloudAuthException>();
        QVERIFY(failure);
        QCOMPARE(failure->code(), expectedCode);
        // A refused exchange stops before any lookup is sent.
        QCOMPARE(fixture.cloud.requestsTo(lookupPath).size(), 0);
    }

    void sessionIsRestoredByTheNextClientWithoutAskingTheService()
    {
        Fixture fixture;
        fixture.cloud.on("POST", signInPath, LoopbackCloud::json(200, signInAnswer(u"3600"_s)));
        // The first client signs in and is dropped at once; only the store carries the session
        // over to the next one.
        QVERIFY(awaitTask(fixture.newClient()->signInWithEmailAndPassword(email, password)).succeeded());
        const auto nextStart = fixture.newClient();
        QSignalSpy changes(nextStart.get(), &CloudAuthClient::userChanged);
        // A new client stays signed out until restoreSession is called.
        QCOMPARE(nextStart->currentUser(), std::nullopt);

        const auto restored = awaitTask(nextStart->restoreSession());

        QVERIFY(restored.succeeded());
        QCOMPARE(*restored.value, std::optional<CloudUser>(CloudUser{u"uid-42"_s, email}));
        QCOMPARE(nextStart->currentUser(), std::optional<CloudUser>(CloudUser{u"uid-42"_s, email}));
        QCOMPARE(changes.size(), 1);
        const auto token = awaitTask(nextStart->getIdToken(false));
        QCOMPARE(token.value, std::optional<QString>(idToken));
        // Only the original sign-in reached the server: restoring and reading an unexpired token
        // are served from the store.
        QCOMPARE(fixture.cloud.requests().size(), 1);
    }

    void nothingStoredRestoresNobody()
    {
        Fixture fixture;
        const auto client = fixture.newClient();
        const auto restored = awaitTask(client->restoreSession());
        QVERIFY(restored.succeeded());
        // An empty store is a success with no user, not a failure.
        QCOMPARE(*restored.value, std::nullopt);
        QCOMPARE(client->currentUser(), std::nullopt);
    }

    void tokenIsRefreshedWhenItExpiresWithinFiveMinutesOrWhenForced_data()
    {
        QTest::addColumn<QString>("expiresIn");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("refreshes");
        // With 3600 seconds left the token is reused unless forced; with 60 seconds it lies inside
        // the window, so even an unforced call refreshes.
        QTest::newRow("an hour left") << u"3600"_s << false << false;
        QTest::newRow("an hour left, forced") << u"3600"_s << true << true;
        QTest::newRow("a minute left") << u"60"_s << false << true;
    }

    void tokenIsRefreshedWhenItExpiresWithinFiveMinutesOrWhenForced()
    {
        QFETCH(QString, expiresIn);
        QFETCH(bool, force);
        QFETCH(bool, refreshes);
        Fixture fixture;
        fixture.cloud.on("POST", signInPath, LoopbackCloud::json(200, signInAnswer(expiresIn)));
        // Registered for every row; rows that must not refresh check that this path stays unused.
        fixture.cloud.on("POST", tokenPath, LoopbackCloud::json(200, refreshAnswer()));
        const auto client = fixture.newClient();
        QVERIFY(awaitTask(client->signInWithEmailAndPassword(email, password)).succeeded());

        const auto token = awaitTask(client->getIdToken(force));

        QVERIFY(token.succeeded());
        QCOMPARE(*token.value, refreshes ? newIdToken : idToken);
        const QList<LoopbackHttpServer::Request> refreshed = fixture.cloud.requestsTo(tokenPath);
        QCOMPARE(refreshed.size(), refreshes ? 1 : 0);
        if (!refreshes)
            return;
        const LoopbackHttpServer::Request &request = refreshed.constFirst();
        QCOMPARE(LoopbackCloud::queryOf(request).queryItemValue(u"key"_s), LoopbackCloud::apiKey);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // The refresh is form-encoded rather than JSON, and the refresh token is the only
        // credential in its body.
        QCOMPARE(request.body, "grant_type=refresh_token&refresh_token=" + refreshToken.toUtf8());
        // The refreshed session is what the next start finds.
        const auto stored = awaitTask(fixture.store->read(CloudAuthClient::sessionKey));
        QVERIFY(stored.value && *stored.value && (*stored.value)->contains(newIdToken));
        // And the new token is used until it nears its own expiry.
        QCOMPARE(awaitTask(client->getIdToken(false)).value, std::optional<QString>(newIdToken));
        // The count staying at one proves that the second call sent no request.
        QCOMPARE(fixture.cloud.requestsTo(tokenPath).size(), 1);
    }

    void refusedRefreshEndsTheSession_data()
    {
        QTest::addColumn<QString>("serviceMessage");
        QTest::addColumn<QString>("expectedCode");
        QTest::addColumn<bool>("ends");
        // Expired, revoked and deleted accounts all map to user-token-expired and end the session;
        // a disabled account keeps its own code and also ends it; a busy service leaves the
        // session in place.
        QTest::newRow("expired") << u"TOKEN_EXPIRED"_s << u"user-token-expired"_s << true;
        QTest::newRow("revoked") << u"INVALID_REFRESH_TOKEN"_s << u"user-token-expired"_s << true;
        QTest::newRow("account deleted") << u"USER_NOT_FOUND"_s << u"user-token-expired"_s << true;
        QTest::newRow("account disabled") << u"USER_DISABLED"_s << u"user-disabled"_s << true;
        QTest::newRow("busy") << u"TOO_MANY_ATTEMPTS_TRY_LATER"_s << u"too-many-requests"_s << false;
    }

    void refusedRefreshEndsTheSession()
    {
        QFETCH(QString, serviceMessage);
        QFETCH(QString, expectedCode);
        QFETCH(bool, ends);
        Fixture fixture;
        fixture.cloud.on("POST", signInPath, LoopbackCloud::json(200, signInAnswer(u"3600"_s)));
        fixture.cloud.on("POST", tokenPath, LoopbackCloud::error(400, serviceMessage, u"INVALID_ARGUMENT"_s));
        const auto client = fixture.newClient();
        QVERIFY(awaitTask(client->signInWithEmailAndPassword(email, password)).succeeded());
        // The spy is attached after sign-in so that it counts only the change caused by ending the
        // session.
        QSignalSpy changes(client.get(), &CloudAuthClient::userChanged);

        const auto token = awaitTask(client->getIdToken(true));

        const auto failure = token.failureAs<CloudAuthException>();
        QVERIFY(failure);
        QCOMPARE(failure->code(), expectedCode);
        // Ending means no current user, no stored session and one userChanged; otherwise all three
        // stay as they were.
        QCOMPARE(client->currentUser().has_value(), !ends);
        QCOMPARE(fixture.store->contains(CloudAuthClient::sessionKey), !ends);
        QCOMPARE(changes.size(), ends ? 1 : 0);
    }

    void signOutForgetsTheSessionHereAndInTheStore()
    {
        Fixture fixture;
        fixture.cloud.on("POST", signInPath, LoopbackCloud::json(200, signInAnswer(u"3600"_s)));
        const auto client = fixture.newClient();
        QVERIFY(awaitTask(client->signInWithEmailAndPassword(email, password)).succeeded());
        QSignalSpy changes(client.get(), &CloudAuthClient::userChanged);

        QVERIFY(awaitTask(client->signOut()).succeeded());

        QCOMPARE(client->currentUser(), std::nullopt);
        QVERIFY(!fixture.store->contains(CloudAuthClient::sessionKey));
        QCOMPARE(changes.size(), 1);
        const auto token = awaitTask(client->getIdToken(false));
        // After sign-out, asking for a token fails with noCurrentUser rather than yielding an
        // empty value.
        QCOMPARE(token.failureAs<CloudAuthException>()->code(), CloudAuthException::noCurrentUser);
        // A fresh client finds nothing to restore, which shows that the stored session was erased.
        QCOMPARE(*awaitTask(fixture.newClient()->restoreSession()).value, std::nullopt);
    }

    void withoutCloudProjectNothingIsSent()
    {
        Fixture fixture;
        CloudConfig config = fixture.cloud.config();
        // Clearing the project leaves the config unconfigured: the failure names the API key
        // variable and no request is sent.
        config.project = {};
        const auto client = fixture.newClient(config);

        const auto outcome = awaitTask(client->signInWithEmailAndPassword(email, password));

        const auto failure = outcome.failureAs<CloudNotConfiguredException>();
        QVERIFY(failure);
        QVERIFY(failure->message().contains(u"VELTARO_FIREBASE_API_KEY"_s));
        QVERIFY(fixture.cloud.requests().isEmpty());
        // restoreSession still succeeds with no user instead of failing.
        QCOMPARE(*awaitTask(client->restoreSession()).value, std::nullopt);
    }

    void configComesFromTheDeploymentSettings()
    {
        // Starts from an empty environment, so only the four inserted values are present.
        QProcessEnvironment environment;
        environment.insert(u"VELTARO_FIREBASE_API_KEY"_s, LoopbackCloud::apiKey);
        environment.insert(u"VELTARO_FIREBASE_PROJECT_ID"_s, u"veltaro-loopback"_s);
        // Nothing is sent to this URL; it is only parsed and compared.
        environment.insert(u"VELTARO_AUTH_BASE_URL"_s, u"http://127.0.0.1:9/prefix"_s);
        environment.insert(u"VELTARO_UPDATE_FEED_BUCKET"_s, u"updates"_s);

        const CloudConfig config =
            CloudConfig::fromDeploymentSettings(DeploymentSettings::fromEnvironment(environment));

        QVERIFY(config.isConfigured());
        QCOMPARE(config.project.projectId, u"veltaro-loopback"_s);
        QCOMPARE(config.authBaseUrl, QUrl(u"http://127.0.0.1:9/prefix"_s));
        QCOMPARE(config.updateFeedBucket, u"updates"_s);
        // The API key must not appear in the config's text form, and a default-built config counts
        // as unconfigured.
        QVERIFY(!config.toString().contains(LoopbackCloud::apiKey));
        QVERIFY(!CloudConfig().isConfigured());
    }

    void sessionTextMasksItsTokens()
    {
        const CloudAuthSession session{u"uid-42"_s, email, idToken, refreshToken,
                                       QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC)};
        // Both tokens are masked as eight asterisks, and expiry is printed as ISO text with
        // milliseconds and a Z suffix.
        QCOMPARE(session.toString(),
                 u"CloudAuthSession(uid: uid-42, email: dr.martin@cabinet.test, idToken: ********, "
                 u"refreshToken: ********, expiresAt: 2025-01-02T03:04:05.000Z)"_s);
        // Stored text round-trips to an equal session, while unparsable text yields nullopt
        // instead of throwing.
        QCOMPARE(CloudAuthSession::fromStoredText(session.toStoredText()), std::optional(session));
        QCOMPARE(CloudAuthSession::fromStoredText(u"not json"_s), std::nullopt);
    }
};

VELTARO_TEST_MAIN(TestCloudAuthClient)
#include "test_cloud_auth_client.moc"
