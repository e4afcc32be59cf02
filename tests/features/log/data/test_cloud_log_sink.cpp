/*
 * Runs a log repository with a CloudLogSink against a practice simulator process, and checks which
 * log records reach its "logs" documents by asking the simulator's control endpoint. initTestCase
 * builds one auth client, one Firestore client and one repository, and every test shares them. Qt
 * Test runs the slots in declaration order, and the tests rely on it. The sign-in done in
 * oneDocumentPerErrorWithEveryField carries into the next two tests, and signingOutStopsTheRecords
 * ends it. Cloud writes run in the background, so each test counts documents before it logs. It
 * then either polls with a deadline or waits a fixed time before asserting that nothing arrived.
 */
#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_config.h"
#include "core/cloud/firestore_client.h"
#include "core/di/http_client_builders.h"
#include "core/http/http_client.h"
#include "core/http/http_failure.h"
#include "core/services/in_memory_secure_store.h"
#include "core/services/process_launcher.h"
#include "core/services/version_service.h"
#include "features/log/data/cloud_log_sink.h"
#include "features/log/data/log_repository_impl.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_sim_process.h"

#include <QDeadlineTimer>
#include <QJsonArray>

class TestCloudLogSink : public QObject
{
    Q_OBJECT
private:
    // Simulator started once for the whole run; every cloud request and every document listing
    // goes to it.
    std::unique_ptr<PracticeSimProcess> m_sim;
    // The same instance is handed to the Firestore client and to the sink, so signing in or out
    // here changes what the sink sees.
    std::shared_ptr<CloudAuthClient> m_auth;
    std::shared_ptr<LogRepositoryImpl> m_log;

    // Returns the "documents" array the simulator lists under the logs path; tests compare its
    // size before and after logging.
    QJsonArray logDocuments()
    {
        return m_sim->cloudControl(QStringLiteral("/sim/cloud/documents?path=logs"))
            .value(QStringLiteral("documents"))
            .toArray();
    }

    // The cloud write runs in the background: wait, within bounds, until `count` documents exist.
    QJsonArray waitForLogDocuments(qsizetype count)
    {
        // Polls every 50 ms for at most 10 s and returns whatever was last read; running out of
        // time does not fail the test, so callers still compare the size themselves.
        const QDeadlineTimer deadline(10000);
        QJsonArray documents = logDocuments();
        while (documents.size() < count && !deadline.hasExpired()) {
            QTest::qWait(50);
            documents = logDocuments();
        }
        return documents;
    }

    // Current log file as text, or an empty string if it cannot be opened; used only as the
    // failure message of an assertion.
    QString fileText() const
    {
        QFile file(m_log->currentFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample);
        // If the simulator did not start, initTestCase fails with the process's error text and Qt
        // Test runs none of the tests.
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        const CloudConfig config = m_sim->cloudConfig();
        m_auth = std::make_shared<CloudAuthClient>(buildCloudHttpClient(nullptr), config,
                                                   std::make_shared<InMemorySecureStore>());
        // firestore receives m_auth, the same object the tests sign in and out with.
        auto firestore = std::make_shared<FirestoreClient>(buildCloudHttpClient(nullptr), config, m_auth);
        // Version "1.4.0" and build "27": the record is expected to carry them joined as
        // "1.4.0+27".
        const auto version = std::make_shared<VersionService>(QStringLiteral("1.4.0"), QStringLiteral("27"),
                                                              QStringLiteral("stable"));
        const auto created = awaitTask(LogRepositoryImpl::create(QStringLiteral("main.log"),
                                                                 std::make_shared<ProcessLauncher>(),
                                                                 PlatformPrograms::forThisPlatform()));
        QVERIFY(created.succeeded());
        m_log = *created.value;
        // The sink is attached after creation, so records written before this line never reach it.
        m_log->attachCloudSink(std::make_shared<CloudLogSink>(firestore, m_auth, version));
    }

    void signedOutErrorsStayLocal()
    {
        // Runs before any sign-in: the error must stay in the file. The fixed 300 ms wait gives a
        // background write time to show up before the count is checked.
        m_log->logError(QStringLiteral("before sign-in"), AppException(QStringLiteral("nobody")));
        QTest::qWait(300);
        QCOMPARE(logDocuments().size(), 0);
    }

    void oneDocumentPerErrorWithEveryField()
    {
        // Signs in for this test and the two after it. Calling getIdToken(false) twice, and
        // authorizationHeaders twice, checks that repeated calls return equal values.
        const auto signedIn = awaitTask(m_auth->signInWithEmailAndPassword(
            PracticeSimProcess::sampleUserId, PracticeSimProcess::sampleAccountPassword));
        QVERIFY(signedIn.succeeded());
        const auto firstToken = awaitTask(m_auth->getIdToken(false));
        const auto secondToken = awaitTask(m_auth->getIdToken(false));
        QVERIFY(!firstToken.value->isEmpty());
        QCOMPARE(secondToken.value, firstToken.value);
        const auto firstHeaders = awaitTask(m_auth->authorizationHeaders());
        const auto secondHeaders = awaitTask(m_auth->authorizationHeaders());
        QCOMPARE(secondHeaders.value, firstHeaders.value);

        // Taken before logging. ts.secsTo(before) < 5 accepts a timestamp later than 5 s before
        // this moment; expireAt must differ from before plus retentionSeconds by under 10 s.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        m_log->logError(QStringLiteral("Error in getPatients for userId=cabinet"),
                        AppException(QStringLiteral("refused")), StackTrace({QStringLiteral("frame one")}));
        const QJsonArray documents = waitForLogDocuments(1);
        QCOMPARE(documents.size(), 1);
        const QJsonObject data = documents.first().toObject().value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("level")).toString(), QStringLiteral("error"));
        QCOMPARE(data.value(QStringLiteral("message")).toString(),
                 QStringLiteral("Error in getPatients for userId=cabinet"));
        // The AppException is rendered with an "Exception: " prefix, and the single given frame as
        // "#0   frame one".
        QCOMPARE(data.value(QStringLiteral("error")).toString(), QStringLiteral("Exception: refused"));
        QCOMPARE(data.value(QStringLiteral("stack")).toString(), QStringLiteral("#0   frame one"));
        QCOMPARE(data.value(QStringLiteral("uid")).toString(), QStringLiteral("sim-uid-cabinet-demo"));
        QCOMPARE(data.value(QStringLiteral("email")).toString(), PracticeSimProcess::sampleUserId);
        QCOMPARE(data.value(QStringLiteral("hostname")).toString(), QSysInfo::machineHostName());
        QCOMPARE(data.value(QStringLiteral("platform")).toString(), CloudLogSink::platformName());
        QCOMPARE(data.value(QStringLiteral("osVersion")).toString(), QSysInfo::prettyProductName());
        QCOMPARE(data.value(QStringLiteral("appVersion")).toString(), QStringLiteral("1.4.0+27"));
        const QDateTime ts =
            QDateTime::fromString(data.value(QStringLiteral("ts")).toString(), Qt::ISODateWithMs);
        QVERIFY2(ts.isValid() && ts.secsTo(before) < 5,
                 qPrintable(data.value(QStringLiteral("ts")).toString()));
        const QDateTime expireAt =
            QDateTime::fromString(data.value(QStringLiteral("expireAt")).toString(), Qt::ISODateWithMs);
        QVERIFY(std::abs(before.secsTo(expireAt) - CloudLogSink::retentionSeconds) < 10);
    }

    void exceptionsAreRecordedWithoutHttpBodies()
    {
        // Earlier tests leave their documents in the simulator, so the expected count is relative
        // to this one.
        const qsizetype already = logDocuments().size();
        const QString block =
            QStringLiteral("--- HTTP ERROR ---\nREQUEST > POST http://127.0.0.1:32768/api/users/u/patients\n"
                           "Data:\n  {\"firstName\":\"Jeanne\",\"lastName\":\"Dupont\"}\n"
                           "RESPONSE > status 500\nData:\n  Dupont Jeanne refused\n--- END ERROR ---");
        // The expected record keeps the marker, REQUEST and RESPONSE lines, but drops both "Data:"
        // lines and their indented bodies.
        m_log->logException(block, AppException(QStringLiteral("boom")));
        const QJsonArray documents = waitForLogDocuments(already + 1);
        QVERIFY2(documents.size() == already + 1, qPrintable(fileText()));
        QJsonObject data;
        for (const QJsonValue &document : documents) // the listing is in id order, not in order of writing
            if (document[QStringLiteral("data")][QStringLiteral("level")] == QStringLiteral("exception"))
                data = document[QStringLiteral("data")].toObject();
        // If no document of level "exception" was found, data stays empty and this comparison
        // fails.
        QCOMPARE(data.value(QStringLiteral("level")).toString(), QStringLiteral("exception"));
        QCOMPARE(
            data.value(QStringLiteral("message")).toString(),
            QStringLiteral("--- HTTP ERROR ---\nREQUEST > POST http://127.0.0.1:32768/api/users/u/patients\n"
                           "RESPONSE > status 500\n--- END ERROR ---"));
        // No stack was given, so the record must hold an explicit JSON null for stack, not a
        // string.
        QVERIFY(data.value(QStringLiteral("stack")).isNull());
    }

    void excludedFailuresAndWarningsAreNotSent()
    {
        const qsizetype already = logDocuments().size();
        HttpRequest request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:32768/api/status"));
        // None of the next four calls may reach the cloud: an HTTP receive time-out, the server
        // discovery message, a warning, and a message that starts with the cloud HTTP error
        // marker.
        m_log->logError(QStringLiteral("timed out"), HttpReceiveTimeout(request, QStringLiteral("slow")));
        m_log->logError(QStringLiteral("An error occurred discovering the server IP address"));
        m_log->logWarning(QStringLiteral("only a warning"));
        m_log->logError(QStringLiteral("--- CLOUD HTTP ERROR ---\nREQUEST > POST http://x/v1/token"));
        // A fixed wait, since there is nothing to poll for when the expected count does not
        // change.
        QTest::qWait(500);
        QCOMPARE(logDocuments().size(), already);
    }

    void signingOutStopsTheRecords()
    {
        const qsizetype already = logDocuments().size();
        // Ends the session opened earlier; the next error must stay local, as it did before
        // sign-in.
        QVERIFY(awaitTask(m_auth->signOut()).succeeded());
        m_log->logError(QStringLiteral("after sign-out"));
        QTest::qWait(300);
        QCOMPARE(logDocuments().size(), already);
    }

    void cleanupTestCase()
    {
        // The repository, and with it the sink, is released before the auth client the sink also
        // holds.
        m_log.reset();
        m_auth.reset();
    }
};

VELTARO_TEST_MAIN(TestCloudLogSink)
#include "test_cloud_log_sink.moc"
