/*
 * Runs the real auth, database, functions and storage clients against a PracticeSimProcess that is
 * started once for the whole test case. One signed-in CloudAuthClient and its in-memory secure
 * store are shared across slots. Slots after
 * sessionIsKeptInTheSecureStoreAndRestoredByASecondClient rely on the session it creates, so they
 * depend on Qt Test running slots in declaration order. Every client gets its own HTTP client, but
 * all of them are built from the same log repository. That is why noCredentialReachesTheLog can
 * inspect everything the earlier slots logged.
 */
#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_auth_exception.h"
#include "core/cloud/cloud_functions_client.h"
#include "core/cloud/cloud_storage_client.h"
#include "core/cloud/firestore_client.h"
#include "core/di/http_client_builders.h"
#include "core/http/http_client.h"
#include "core/services/in_memory_secure_store.h"
#include "core/services/preference_store.h"
#include "core/services/process_launcher.h"
#include "features/log/data/log_repository_impl.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_sim_process.h"

#include <QJsonArray>

// The cloud clients against the simulator's stand-in of the cloud project, as the client uses them.
class TestCloudWithSimulator : public QObject
{
    Q_OBJECT
private:
    // Tokens live one second, so that every use needs a refresh.
    std::unique_ptr<PracticeSimProcess> m_sim;
    // Log repository behind every HTTP client built in this class; logText reads the file it
    // writes.
    std::shared_ptr<LogRepositoryImpl> m_log;
    // Holds the session of m_auth once it has signed in; a second client built on the same store
    // restores that session from it.
    std::shared_ptr<InMemorySecureStore> m_store;
    // Signed in by the session slot and reused, with its session still live, by the database,
    // functions, storage and log slots after it.
    std::shared_ptr<CloudAuthClient> m_auth;

    // Each call gives a client with a fresh HTTP client but the shared log and simulator config.
    // Passing a fresh InMemorySecureStore yields a client with no session, so it cannot disturb
    // m_auth.
    std::shared_ptr<CloudAuthClient> newAuth(std::shared_ptr<ISecureStore> store) const
    {
        return std::make_shared<CloudAuthClient>(buildCloudHttpClient(m_log), m_sim->cloudConfig(),
                                                 std::move(store));
    }

    // Bound to m_auth, so database requests carry whatever token that client holds or refreshes.
    std::shared_ptr<FirestoreClient> firestore() const
    {
        return std::make_shared<FirestoreClient>(buildCloudHttpClient(m_log), m_sim->cloudConfig(), m_auth);
    }

    // Returns an empty string when the log file cannot be opened.
    QString logText() const
    {
        m_log->openLatestLogFile(); // flushes; the editor launch itself does not matter here
        QFile file(m_log->currentFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private Q_SLOTS:
    // The extra arguments set the simulator's token lifetime to one second, so the qWait in the
    // refresh slot is enough to expire a token.
    void initTestCase()
    {
        m_sim = std::make_unique<PracticeSimProcess>(
            PracticeSimProcess::Seed::sample, QStringLiteral("127.0.0"),
            QStringList{QStringLiteral("--token-lifetime"), QStringLiteral("1")});
        // Stops the whole test case with the simulator's own error text when the process did not
        // come up.
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        PlatformPrograms programs = PlatformPrograms::forThisPlatform();
        // openLatestLogFile launches the text editor, so the editor is replaced by a program that
        // exits at once.
        programs.textEditor = QStringLiteral("/bin/true");
        // awaitTask blocks until the task finishes; log creation must succeed before any client
        // can be built.
        const auto created = awaitTask(LogRepositoryImpl::create(
            QStringLiteral("main.log"), std::make_shared<ProcessLauncher>(), programs));
        QVERIFY(created.succeeded());
        m_log = *created.value;
        m_store = std::make_shared<InMemorySecureStore>();
        m_auth = newAuth(m_store);
    }

    // Each row pairs credentials with the error code the simulator is expected to report for them.
    void signInFailuresCarryTheirCodes_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::newRow("wrong password") << "cabinet-demo@veltaro.test"
                                        << "mauvais"
                                        << "wrong-password";
        QTest::newRow("unknown account") << "personne@veltaro.test"
                                         << "veltaro-demo"
                                         << "user-not-found";
        QTest::newRow("disabled account") << "desactive@veltaro.test"
                                          << "veltaro-demo"
                                          << "user-disabled";
        QTest::newRow("malformed e-mail") << "pas-un-email"
                                          << "veltaro-demo"
                                          << "invalid-email";
    }

    // A fresh client with an empty store is used for each row, so failed sign-ins never touch the
    // shared session.
    void signInFailuresCarryTheirCodes()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        const auto outcome = awaitTask(
            newAuth(std::make_shared<InMemorySecureStore>())->signInWithEmailAndPassword(email, password));
        const auto failure = outcome.failureAs<CloudAuthException>();
        QVERIFY(failure.has_value());
        QCOMPARE(failure->code(), code);
    }

    // The sign-in here is the one later slots depend on.
    void sessionIsKeptInTheSecureStoreAndRestoredByASecondClient()
    {
        const auto signedIn = awaitTask(m_auth->signInWithEmailAndPassword(
            PracticeSimProcess::sampleUserId, PracticeSimProcess::sampleAccountPassword));
        QVERIFY(signedIn.succeeded());
        QCOMPARE(signedIn.value->uid, QStringLiteral("sim-uid-cabinet-demo"));
        // The session is persisted under sessionKey as soon as sign-in succeeds.
        QVERIFY(m_store->contains(CloudAuthClient::sessionKey));

        // A second client on the same store is never signed in; it can only have the session by
        // reading it back from the store.
        const auto again = newAuth(m_store);
        const auto restored = awaitTask(again->restoreSession());
        QVERIFY(restored.succeeded());
        // restoreSession yields an optional session, and this one must be present and hold the
        // sample account.
        QCOMPARE(restored.value->value().email, PracticeSimProcess::sampleUserId);
        QCOMPARE(again->currentUser()->uid, QStringLiteral("sim-uid-cabinet-demo"));

        // Nothing of the session reaches the preference store.
        QVERIFY(!PreferenceStore::openDefault()->contains(CloudAuthClient::sessionKey));
    }

    // Relies on the session from the previous slot. Waiting 1100 ms outlasts the one-second token
    // lifetime by 100 ms.
    void expiredTokenIsRefreshedBeforeUse()
    {
        QTest::qWait(1100); // the ID token of the sign-in has expired by now
        // The stored token has expired, so a successful result here means the client obtained a
        // new one.
        const auto token = awaitTask(m_auth->getIdToken(false));
        QVERIFY(token.succeeded());
        QVERIFY(!token.value->isEmpty());
        // The refreshed token is accepted by the database.
        const auto read =
            awaitTask(firestore()->getDocument(QStringLiteral("gateway/config/ota_releases/116")));
        // The message is "failed" whenever a failure is set, so a failed read is reported rather
        // than left blank.
        QVERIFY2(read.succeeded(), qPrintable(read.failure ? QStringLiteral("failed") : QString()));
    }

    // Covers adding, reading, an incrementing batch and an ordered query, all against the
    // simulator's database.
    void documentOperations()
    {
        const auto db = firestore();
        const auto added = awaitTask(db->addDocument(QStringLiteral("essais"),
                                                     {{QStringLiteral("nom"), QStringLiteral("Dupont")}},
                                                     {QStringLiteral("ts")}));
        QVERIFY(added.succeeded());
        const auto read = awaitTask(db->getDocument(QStringLiteral("essais/") + *added.value));
        QVERIFY(read.succeeded() && read.value->has_value());
        QCOMPARE(read.value->value().fields.value(QStringLiteral("nom")).toString(),
                 QStringLiteral("Dupont"));
        QVERIFY(read.value->value().fields.value(QStringLiteral("ts")).toDateTime().isValid());

        // A merge write that sets one field and increments "vus" by one.
        FirestoreWrite counter;
        counter.documentPath = QStringLiteral("essais/compteur");
        counter.fields = {{QStringLiteral("etiquette"), QStringLiteral("a")}};
        counter.merge = true;
        counter.incrementFields = {QStringLiteral("vus")};
        // The same write twice in one commit: if the document starts without "vus", 0 + 1 + 1
        // gives the 2 checked below.
        QVERIFY(awaitTask(db->commit({counter, counter})).succeeded()); // one batch of two writes
        const auto counted = awaitTask(db->getDocument(QStringLiteral("essais/compteur")));
        QCOMPARE(counted.value->value().fields.value(QStringLiteral("vus")).toLongLong(), 2);

        // true asks for descending order and 1 is the limit, so only the newest release under
        // gateway/config comes back.
        const auto latest =
            awaitTask(db->queryLatest(QStringLiteral("gateway/config"), QStringLiteral("ota_releases"),
                                      QStringLiteral("publishedAt"), true, 1));
        QVERIFY(latest.succeeded());
        QCOMPARE(latest.value->size(), 1);
        // The newest seeded release is 116, the same document the refresh slot reads.
        QCOMPARE(latest.value->first().id(), QStringLiteral("116"));
    }

    // Both tasks start before either is awaited, so the two creations race on one path.
    void twoConcurrentCreatorsCreateOnce()
    {
        const auto db = firestore();
        const QString path = QStringLiteral("passerelles/box-42");
        auto first = db->createIfMissing(path, {{QStringLiteral("modele"), QStringLiteral("A")}});
        auto second = db->createIfMissing(path, {{QStringLiteral("modele"), QStringLiteral("B")}});
        const auto one = awaitTask(std::move(first));
        const auto other = awaitTask(std::move(second));
        QVERIFY(one.succeeded() && other.succeeded());
        // Each result is true only for the caller that created the document, so exactly one true
        // makes the sum 1.
        QCOMPARE(int(*one.value) + int(*other.value), 1);
    }

    void functionCallCarriesAValidBearer()
    {
        CloudFunctionsClient functions(buildCloudHttpClient(m_log), m_sim->cloudConfig(), m_auth);
        QJsonObject body;
        // Six fields, each "1.0.0", make up the request body.
        for (const char *key : {"clientVersionRaw", "clientChannelRaw", "clientPlatformKey", "serverVersion",
                                "serverPlatformRaw", "serverChannelRaw"})
            body.insert(QString::fromLatin1(key), QStringLiteral("1.0.0"));
        const auto answer = awaitTask(functions.post(QStringLiteral("/resolveAccessGate"), body));
        QVERIFY(answer.succeeded());
        QCOMPARE(answer.value->statusCode, 200);
        // The simulator's control endpoint returns the last body the function received, which must
        // equal what was sent.
        QCOMPARE(m_sim->cloudControl(QStringLiteral("/sim/cloud/functions/resolveAccessGate/last")), body);

        // A client whose store is empty has no token to put in the bearer header.
        CloudFunctionsClient anonymous(buildCloudHttpClient(m_log), m_sim->cloudConfig(),
                                       newAuth(std::make_shared<InMemorySecureStore>()));
        const auto refused = awaitTask(anonymous.post(QStringLiteral("/resolveAccessGate"), body));
        // Passes whether the client reports the refusal as a failure or as a 401 answer.
        QVERIFY(!refused.succeeded() || refused.value->statusCode == 401);
    }

    // Reads the stable update feed object through the signed-in client and checks only that it
    // looks like RSS.
    void storageObjectsAreRead()
    {
        CloudStorageClient storage(buildCloudHttpClient(m_log), m_sim->cloudConfig(), m_auth);
        const auto feed =
            awaitTask(storage.readObject(QStringLiteral("client/win/stable/latest/appcast.xml")));
        QVERIFY(feed.succeeded());
        QVERIFY(feed.value->contains("<rss"));
    }

    void noCredentialReachesTheLog()
    {
        // A failed sign-in and a refused refresh are both logged, without their secrets.
        awaitTask(newAuth(std::make_shared<InMemorySecureStore>())
                      ->signInWithEmailAndPassword(PracticeSimProcess::sampleUserId,
                                                   QStringLiteral("secret-typed-pw")));
        // The forged session expired 10 seconds ago, so getIdToken must try a refresh with the
        // forged refresh token, and the simulator refuses it.
        const auto store = std::make_shared<InMemorySecureStore>();
        CloudAuthSession forged{QStringLiteral("sim-uid-cabinet-demo"), PracticeSimProcess::sampleUserId,
                                QStringLiteral("forged-id-token"), QStringLiteral("forged-refresh-token"),
                                QDateTime::currentDateTimeUtc().addSecs(-10)};
        // The session is written before the client exists, so restoreSession finds it.
        awaitTask(store->write(CloudAuthClient::sessionKey, forged.toStoredText()));
        const auto victim = newAuth(store);
        awaitTask(victim->restoreSession());
        QVERIFY(!awaitTask(victim->getIdToken(false)).succeeded());

        // The log also holds entries from every earlier slot, so the secret checks cover those
        // requests too.
        const QString text = logText();
        QVERIFY2(text.contains(QStringLiteral("--- CLOUD HTTP ERROR ---")), qPrintable(text));
        // The real token is fetched after the text has been read, so anything logged by this call
        // is not part of the checked text.
        const QString realToken = *awaitTask(m_auth->getIdToken(false)).value;
        for (const QString &secret :
             {QStringLiteral("secret-typed-pw"), QStringLiteral("forged-refresh-token"),
              QStringLiteral("forged-id-token"), PracticeSimProcess::apiKey, realToken})
            QVERIFY2(!text.contains(secret), qPrintable(secret));
    }
};

VELTARO_TEST_MAIN(TestCloudWithSimulator)
#include "test_cloud_with_simulator.moc"
