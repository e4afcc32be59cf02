/*
 * Exercises FirestoreValueCodec and FirestoreClient offline. Codec cases are table-driven encode
 * and decode pairs. Client cases run against LoopbackCloud, a local server that answers each
 * method and path with the answers registered for it and records every request it receives. Each
 * client test builds a fresh Fixture and queues its answers. It then checks the result together
 * with the recorded requests, including their paths, query items, headers and JSON bodies, and the
 * entries in the recording log. Transactions are driven through begin, transactional read, commit
 * and rollback endpoints, and the tests count each.
 */
#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_auth_session.h"
#include "core/cloud/firestore_client.h"
#include "core/cloud/firestore_exception.h"
#include "core/cloud/firestore_value_codec.h"
#include "core/di/http_client_builders.h"
#include "core/http/http_client.h"
#include "core/services/in_memory_secure_store.h"
#include "core/utils/argument_error.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_cloud.h"
#include "support/recording_log_repository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Token of the restored session; it must reappear after "Bearer " in the Authorization header.
const QString idToken = u"id-token-FFF"_s;
// Commit, begin and rollback are colon-suffixed actions on the documents path, so each gets its
// own request count.
const QString commitPath = LoopbackCloud::documentsPath() + u":commit"_s;
const QString beginPath = LoopbackCloud::documentsPath() + u":beginTransaction"_s;
const QString rollbackPath = LoopbackCloud::documentsPath() + u":rollback"_s;
// Base64 with the three characters a query must escape.
const QString transaction = u"dHgx+/9="_s;

// QJsonDocument::fromJson gives a null document for invalid text, and object() on it is empty.
QJsonObject parsed(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Builds a document in the shape the service returns: a full name under documentsRoot, typed
// fields and fixed times.
QJsonObject documentJson(const QString &path, const QJsonObject &fields)
{
    return QJsonObject{{u"name"_s, LoopbackCloud::documentsRoot() + u'/' + path},
                       {u"fields"_s, fields},
                       {u"createTime"_s, u"2025-01-02T03:04:05.123456Z"_s},
                       {u"updateTime"_s, u"2025-01-02T03:04:05.123456Z"_s}};
}

// A commit answer with one empty write result.
QJsonObject commitAnswer()
{
    return QJsonObject{{u"writeResults"_s, QJsonArray{QJsonObject{}}},
                       {u"commitTime"_s, u"2025-01-02T03:04:05.123456Z"_s}};
}

} // namespace

class TestFirestoreClient : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Members are initialized in declaration order, so http must come after log, auth after
        // http, and firestore after both. Reordering them would build clients from unset pointers.
        LoopbackCloud cloud;
        std::shared_ptr<RecordingLogRepository> log = std::make_shared<RecordingLogRepository>();
        std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
        std::shared_ptr<HttpClient> http = buildCloudHttpClient(log);
        std::shared_ptr<CloudAuthClient> auth =
            std::make_shared<CloudAuthClient>(http, cloud.config(), store);
        // The database client shares the HTTP client and the auth client, so it sends whatever
        // token auth holds.
        FirestoreClient firestore{http, cloud.config(), auth};

        // A user signed in earlier, whose token is good for another hour.
        bool signIn() { return LoopbackCloud::restoreSignedInSession(*store, *auth, idToken); }
    };

private Q_SLOTS:
    // Keeps loopback requests from being routed through a system proxy.
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    // readBack differs from value where decoding normalizes: ints come back as qint64 and an
    // offset time comes back in UTC.
    void valuesAreWrittenAsTypedJson_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariant>("readBack");

        // 08:09:10.123 UTC, used as the instant for the time row.
        const QDateTime time(QDate(2025, 3, 5), QTime(8, 9, 10, 123), Qt::UTC);
        QTest::newRow("text") << QVariant(u"Dupont"_s) << uR"({"stringValue":"Dupont"})"_s
                              << QVariant(u"Dupont"_s);
        QTest::newRow("bool") << QVariant(true) << uR"({"booleanValue":true})"_s << QVariant(true);
        // Integers travel as decimal text, so a plain int encodes as "7" and decodes to qint64.
        QTest::newRow("int as decimal text")
            << QVariant(7) << uR"({"integerValue":"7"})"_s << QVariant(qint64(7));
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. Sending it as text
        // keeps every digit.
        QTest::newRow("int64") << QVariant(qint64(9007199254740993))
                               << uR"({"integerValue":"9007199254740993"})"_s
                               << QVariant(qint64(9007199254740993));
        QTest::newRow("double") << QVariant(1.5) << uR"({"doubleValue":1.5})"_s << QVariant(1.5);
        // The same instant shown at +02:00, 10:09:10.123 local time, must still be written as
        // 08:09:10.123 with a Z.
        QTest::newRow("time in UTC with Z")
            << QVariant(time.toOffsetFromUtc(7200)) << uR"({"timestampValue":"2025-03-05T08:09:10.123Z"})"_s
            << QVariant(time);
        QTest::newRow("null") << QVariant() << uR"({"nullValue":null})"_s << QVariant();
        // Nested map values are encoded recursively, and the inner int also decodes to qint64.
        QTest::newRow("map") << QVariant(QVariantMap{{u"n"_s, 1}})
                             << uR"({"mapValue":{"fields":{"n":{"integerValue":"1"}}}})"_s
                             << QVariant(QVariantMap{{u"n"_s, qint64(1)}});
        QTest::newRow("list")
            << QVariant(QVariantList{u"a"_s, false})
            << uR"({"arrayValue":{"values":[{"stringValue":"a"},{"booleanValue":false}]}})"_s
            << QVariant(QVariantList{u"a"_s, false});
    }

    void valuesAreWrittenAsTypedJson()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, json);
        QFETCH(QVariant, readBack);
        // Encoding and decoding are checked separately against the same JSON.
        QCOMPARE(FirestoreValueCodec::encode(value), parsed(json));
        QCOMPARE(FirestoreValueCodec::decode(parsed(json)), readBack);
    }

    // Covers forms the service may send that the encoder never produces.
    void serviceValuesAreRead_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariant>("expected");
        // Nanoseconds are cut to milliseconds: .123456789 becomes 123 ms.
        QTest::newRow("nanosecond time")
            << uR"({"timestampValue":"2025-01-02T03:04:05.123456789Z"})"_s
            << QVariant(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 123), Qt::UTC));
        QTest::newRow("time without fraction")
            << uR"({"timestampValue":"2025-01-02T03:04:05Z"})"_s
            << QVariant(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC));
        // integerValue is also accepted as a JSON number, not only as text.
        QTest::newRow("integer as number") << uR"({"integerValue":12})"_s << QVariant(qint64(12));
        // An arrayValue without a values key decodes to an empty list.
        QTest::newRow("empty array") << uR"({"arrayValue":{}})"_s << QVariant(QVariantList());
    }

    void serviceValuesAreRead()
    {
        QFETCH(QString, json);
        QFETCH(QVariant, expected);
        QCOMPARE(FirestoreValueCodec::decode(parsed(json)), expected);
    }

    // A QSize has no Firestore form, so encode throws ArgumentError instead of writing anything.
    void unsupportedValueIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(ArgumentError, FirestoreValueCodec::encode(QVariant(QSize(1, 2))));
    }

    void addDocumentCommitsOneWriteWithTheServerTime()
    {
        Fixture fixture;
        QVERIFY(fixture.signIn());
        // Only a commit answer is queued; the add must need no other request.
        fixture.cloud.on("POST", commitPath, LoopbackCloud::json(200, commitAnswer()));

        const auto added = awaitTask(fixture.firestore.addDocument(
            u"logs"_s, QVariantMap{{u"level"_s, u"error"_s}, {u"error"_s, QVariant()}}, {u"ts"_s}));

        QVERIFY(added.succeeded());
        // The client generates the document id: 20 characters, letters and digits only.
        QVERIFY(QRegularExpression(u"^[A-Za-z0-9]{20}$"_s).match(*added.value).hasMatch());
        // One request only: adding performs no read and opens no transaction.
        QCOMPARE(fixture.cloud.requests().size(), 1);
        const LoopbackHttpServer::Request &request = fixture.cloud.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(LoopbackCloud::pathOf(request), commitPath);
        QCOMPARE(LoopbackCloud::queryOf(request).queryItemValue(u"key"_s), LoopbackCloud::apiKey);
        QCOMPARE(request.header("Authorization"), "Bearer " + idToken.toUtf8());
        // The null field is sent as nullValue. "ts" is not a field; it becomes a REQUEST_TIME
        // transform. No updateMask or precondition is sent for a non-merge add.
        const QString expected =
            uR"({"writes":[{"update":{"name":"%1/logs/%2","fields":{"level":{"stringValue":"error"},"error":{"nullValue":null}}},)"
            uR"("updateTransforms":[{"fieldPath":"ts","setToServerValue":"REQUEST_TIME"}]}]})"_s;
        QCOMPARE(LoopbackCloud::bodyJson(request).toObject(),
                 parsed(expected.arg(LoopbackCloud::documentsRoot(), *added.value)));
    }

    // No signIn, so the client has no token to send.
    void withoutUserNoBearerIsSent()
    {
        Fixture fixture;
        fixture.cloud.on("POST", commitPath, LoopbackCloud::json(200, commitAnswer()));
        QVERIFY(awaitTask(fixture.firestore.addDocument(u"logs"_s, {})).succeeded());
        // Without a user the request still goes out, but with an empty Authorization header.
        QVERIFY(fixture.cloud.requests().constFirst().header("Authorization").isEmpty());
    }

    void getDocumentReadsFieldsOrNothing()
    {
        Fixture fixture;
        const QString path = u"gateway/fleet/cameraModels/EOS 80D"_s;
        // The space in the document id is percent-encoded as %20 in the request path.
        const QString encodedPath =
            LoopbackCloud::documentsPath() + u"/gateway/fleet/cameraModels/EOS%2080D"_s;
        // Two answers for the same GET are consumed in registration order: first the document,
        // then a 404.
        fixture.cloud.on(
            "GET", encodedPath,
            LoopbackCloud::json(200, documentJson(path, parsed(uR"({"count":{"integerValue":"3"}})"_s))));
        fixture.cloud.on("GET", encodedPath,
                         LoopbackCloud::error(404, u"No document to get."_s, u"NOT_FOUND"_s));

        const auto found = awaitTask(fixture.firestore.getDocument(path));
        const auto missing = awaitTask(fixture.firestore.getDocument(path));

        QVERIFY(found.succeeded());
        // id() is the last path segment, "EOS 80D" here.
        QCOMPARE(*found.value, std::optional(FirestoreDocument{path, QVariantMap{{u"count"_s, qint64(3)}}}));
        QCOMPARE(found.value->value().id(), u"EOS 80D"_s);
        QVERIFY(missing.succeeded());
        QCOMPARE(*missing.value, std::nullopt);
        // A 404 on read yields nullopt and writes nothing to the log.
        QVERIFY2(fixture.log->entries.isEmpty(), "a missing document is not an error");
    }

    void queryLatestAsksForOrderAndLimitUnderTheParent()
    {
        Fixture fixture;
        // Queries are posted to the parent document path followed by ":runQuery".
        const QString queryPath = LoopbackCloud::documentsPath() + u"/gateway/config:runQuery"_s;
        const QJsonObject release = documentJson(
            u"gateway/config/ota_releases/r7"_s,
            parsed(
                uR"({"latestVersion":{"stringValue":"117"},"publishedAt":{"timestampValue":"2025-02-01T10:00:00Z"}})"_s));
        fixture.cloud.on(
            "POST", queryPath,
            LoopbackCloud::json(200, QJsonArray{QJsonObject{{u"document"_s, release},
                                                            {u"readTime"_s, u"2025-02-02T00:00:00Z"_s}}}));
        // The second answer has only a readTime and no document, which must decode to an empty
        // list.
        fixture.cloud.on(
            "POST", queryPath,
            LoopbackCloud::json(200, QJsonArray{QJsonObject{{u"readTime"_s, u"2025-02-02T00:00:00Z"_s}}}));

        const auto latest = awaitTask(
            fixture.firestore.queryLatest(u"gateway/config"_s, u"ota_releases"_s, u"publishedAt"_s, true, 1));
        const auto none = awaitTask(
            fixture.firestore.queryLatest(u"gateway/config"_s, u"ota_releases"_s, u"publishedAt"_s, true, 1));

        QVERIFY(latest.succeeded());
        QCOMPARE(latest.value->size(), 1);
        QCOMPARE(latest.value->constFirst().path, u"gateway/config/ota_releases/r7"_s);
        QCOMPARE(latest.value->constFirst().fields.value(u"publishedAt"_s),
                 QVariant(QDateTime(QDate(2025, 2, 1), QTime(10, 0), Qt::UTC)));
        QVERIFY(none.succeeded());
        QVERIFY(none.value->isEmpty());
        // Only the first request is compared: the collection id, the field in DESCENDING order for
        // true, and limit 1.
        QCOMPARE(
            LoopbackCloud::bodyJson(fixture.cloud.requests().constFirst()).toObject(),
            parsed(
                uR"({"structuredQuery":{"from":[{"collectionId":"ota_releases"}],)"
                uR"("orderBy":[{"field":{"fieldPath":"publishedAt"},"direction":"DESCENDING"}],"limit":1}})"_s));
    }

    void commitWritesMergesTransformsAndPreconditions()
    {
        Fixture fixture;
        fixture.cloud.on("POST", commitPath, LoopbackCloud::json(200, commitAnswer()));
        // The first write merges fields and stamps two server times. The second has no fields,
        // merges an increment and requires the document to exist.
        const QList<FirestoreWrite> writes{
            {.documentPath = u"stats_users/uid-42"_s,
             .fields = {{u"gatewayName"_s, u"Salle 1"_s}, {u"last-version"_s, u"117"_s}},
             .merge = true,
             .serverTimestampFields = {u"lastSeenAt"_s, u"updatedAt"_s}},
            {.documentPath = u"gateway/fleet/cameraModels/m1/variants/v1"_s,
             .merge = true,
             .incrementFields = {u"seenByUserCount"_s},
             .mustExist = true}};

        QVERIFY(awaitTask(fixture.firestore.commit(writes)).succeeded());

        // A merge lists its field names in updateMask, and "last-version" is back-quoted because
        // of its hyphen. An empty merge sends an empty mask, so only the increment of integer 1
        // changes the document. mustExist becomes currentDocument exists true.
        const QString expected =
            uR"({"writes":[)"
            uR"({"update":{"name":"%1/stats_users/uid-42","fields":{"gatewayName":{"stringValue":"Salle 1"},"last-version":{"stringValue":"117"}}},)"
            uR"("updateMask":{"fieldPaths":["gatewayName","`last-version`"]},)"
            uR"("updateTransforms":[{"fieldPath":"lastSeenAt","setToServerValue":"REQUEST_TIME"},{"fieldPath":"updatedAt","setToServerValue":"REQUEST_TIME"}]},)"
            uR"({"update":{"name":"%1/gateway/fleet/cameraModels/m1/variants/v1","fields":{}},"updateMask":{"fieldPaths":[]},)"
            uR"("updateTransforms":[{"fieldPath":"seenByUserCount","increment":{"integerValue":"1"}}],)"
            uR"("currentDocument":{"exists":true}}]})"_s;
        QCOMPARE(LoopbackCloud::bodyJson(fixture.cloud.requests().constFirst()).toObject(),
                 parsed(expected.arg(LoopbackCloud::documentsRoot())));
    }

    void refusalCarriesTheServiceStatus()
    {
        Fixture fixture;
        // The service answers 403 with status PERMISSION_DENIED.
        fixture.cloud.on(
            "POST", commitPath,
            LoopbackCloud::error(403, u"Missing or insufficient permissions."_s, u"PERMISSION_DENIED"_s));

        const auto outcome =
            awaitTask(fixture.firestore.commit({FirestoreWrite{.documentPath = u"logs/x"_s}}));

        // The failure keeps both the service status text and the HTTP status.
        const auto failure = outcome.failureAs<FirestoreException>();
        QVERIFY(failure);
        QCOMPARE(failure->status(), u"PERMISSION_DENIED"_s);
        QCOMPARE(failure->httpStatus(), 403);
        // The API key, sent as a query item, must not appear in the failure text.
        QVERIFY(!failure->toString().contains(LoopbackCloud::apiKey));
        // One log entry per refusal, and it names the status.
        QCOMPARE(fixture.log->entries.size(), 1);
        QVERIFY(fixture.log->entries.constFirst().message.contains(u"ERROR > PERMISSION_DENIED"_s));
    }

    void createIfMissing_data()
    {
        // Read answers serve the transactional GET, and commit answers serve each commit in order.
        QTest::addColumn<QList<LoopbackCloud::Answer>>("readAnswers");
        QTest::addColumn<QList<LoopbackCloud::Answer>>("commitAnswers"); // empty: no commit expected
        QTest::addColumn<bool>("expectedCreated");
        // One attempt is one begin request, followed by one read and at most one commit.
        QTest::addColumn<int>("expectedAttempts");
        // A rollback is expected only when the document is found, since nothing is then written.
        QTest::addColumn<bool>("expectedRollback");

        const auto missing = LoopbackCloud::error(404, u"No document to get."_s, u"NOT_FOUND"_s);
        const auto present = LoopbackCloud::json(
            200, documentJson(u"seenBy/uid-42"_s, parsed(uR"({"firstSeenAt":{"nullValue":null}})"_s)));
        const auto committed = LoopbackCloud::json(200, commitAnswer());
        const auto aborted = LoopbackCloud::error(409, u"Transaction lock timeout."_s, u"ABORTED"_s);
        const auto exists = LoopbackCloud::error(409, u"Document already exists."_s, u"ALREADY_EXISTS"_s);

        // Missing, then committed at once: created on the first attempt, with no rollback.
        QTest::newRow("missing: created") << QList{missing} << QList{committed} << true << 1 << false;
        // Present: no commit, and the transaction is rolled back, so the result is false.
        QTest::newRow("present: left alone")
            << QList{present} << QList<LoopbackCloud::Answer>() << false << 1 << true;
        // Each ABORTED commit starts a new attempt, so two aborts and a success give three begins,
        // three reads and three commits.
        QTest::newRow("aborted twice, then created")
            << QList{missing} << QList{aborted, aborted, committed} << true << 3 << false;
        // ALREADY_EXISTS means another writer created the document first: the result is false,
        // with no retry and no rollback.
        QTest::newRow("another writer was first") << QList{missing} << QList{exists} << false << 1 << false;
    }

    void createIfMissing()
    {
        QFETCH(QList<LoopbackCloud::Answer>, readAnswers);
        QFETCH(QList<LoopbackCloud::Answer>, commitAnswers);
        QFETCH(bool, expectedCreated);
        QFETCH(int, expectedAttempts);
        QFETCH(bool, expectedRollback);
        Fixture fixture;
        const QString path = u"gateway/fleet/cameraModels/m1/variants/v1/seenBy/uid-42"_s;
        const QString documentPath = LoopbackCloud::documentsPath() + u'/' + path;
        // Every begin answers with the same transaction id.
        fixture.cloud.on("POST", beginPath,
                         LoopbackCloud::json(200, QJsonObject{{u"transaction"_s, transaction}}));
        for (const auto &answer : readAnswers)
            fixture.cloud.on("GET", documentPath, answer);
        for (const auto &answer : commitAnswers)
            fixture.cloud.on("POST", commitPath, answer);
        fixture.cloud.on("POST", rollbackPath, LoopbackCloud::json(200, QJsonObject()));

        // Empty fields, with firstSeenAt as the single server-timestamp field.
        const auto created = awaitTask(fixture.firestore.createIfMissing(path, {}, {u"firstSeenAt"_s}));

        QVERIFY(created.succeeded());
        QCOMPARE(*created.value, expectedCreated);
        QCOMPARE(fixture.cloud.requestsTo(beginPath).size(), expectedAttempts);
        // Transactions are opened read-write.
        QCOMPARE(LoopbackCloud::bodyJson(fixture.cloud.requestsTo(beginPath).constFirst()).toObject(),
                 parsed(uR"({"options":{"readWrite":{}}})"_s));
        const QList<LoopbackHttpServer::Request> reads = fixture.cloud.requestsTo(documentPath);
        QCOMPARE(reads.size(), expectedAttempts);
        // The transaction id is sent as a query item on the read, with +, / and = escaped as %2B,
        // %2F and %3D.
        QVERIFY2(reads.constFirst().target.contains("transaction=dHgx%2B%2F9%3D"), reads.constFirst().target);
        QCOMPARE(fixture.cloud.requestsTo(rollbackPath).size(), expectedRollback ? 1 : 0);
        const QList<LoopbackHttpServer::Request> commits = fixture.cloud.requestsTo(commitPath);
        // When commits happen there is one per attempt; when none are queued, none must be sent.
        QCOMPARE(commits.size(), commitAnswers.isEmpty() ? 0 : expectedAttempts);
        if (commits.isEmpty())
            return;
        // The commit carries the transaction id and an exists false precondition, which makes a
        // rival creator's commit fail with ALREADY_EXISTS.
        const QString expected =
            uR"({"transaction":"%1","writes":[{"update":{"name":"%2/%3","fields":{}},)"
            uR"("updateTransforms":[{"fieldPath":"firstSeenAt","setToServerValue":"REQUEST_TIME"}],)"
            uR"("currentDocument":{"exists":false}}]})"_s;
        QCOMPARE(LoopbackCloud::bodyJson(commits.constLast()).toObject(),
                 parsed(expected.arg(transaction, LoopbackCloud::documentsRoot(), path)));
    }

    // The fourth argument holds writes committed only together with a creation, and the fifth
    // holds writes committed on every attempt that reaches a commit.
    void createIfMissingCommitsTheCompanionWrites_data()
    {
        QTest::addColumn<QList<LoopbackCloud::Answer>>("readAnswers");
        QTest::addColumn<QList<LoopbackCloud::Answer>>("commitAnswers");
        QTest::addColumn<bool>("expectedCreated");
        QTest::addColumn<QList<QStringList>>("expectedCommittedPaths"); // one list per commit

        const auto missing = LoopbackCloud::error(404, u"No document to get."_s, u"NOT_FOUND"_s);
        const auto present = LoopbackCloud::json(200, documentJson(u"v/seenBy/u"_s, QJsonObject()));
        const auto committed = LoopbackCloud::json(200, commitAnswer());
        const auto exists = LoopbackCloud::error(409, u"Document already exists."_s, u"ALREADY_EXISTS"_s);
        // The order of writes in a commit: the created document, then the increment on "v", then
        // the always-write on "v".
        const QStringList all{u"v/seenBy/u"_s, u"v"_s, u"v"_s};
        const QStringList alwaysOnly{u"v"_s};

        QTest::newRow("missing: creation, its companions and the rest")
            << QList{missing} << QList{committed} << true << QList<QStringList>{all};
        // When the document is present, only the always-write is committed, and the result is
        // still false.
        QTest::newRow("present: only the rest")
            << QList{present} << QList{committed} << false << QList<QStringList>{alwaysOnly};
        // The first commit is refused with ALREADY_EXISTS. Unlike the plain case, a second attempt
        // follows: it reads the document as present and commits only the always-write.
        QTest::newRow("another writer first: the rest on the next attempt")
            << QList{missing, present} << QList{exists, committed} << false
            << QList<QStringList>{all, alwaysOnly};
    }

    void createIfMissingCommitsTheCompanionWrites()
    {
        QFETCH(QList<LoopbackCloud::Answer>, readAnswers);
        QFETCH(QList<LoopbackCloud::Answer>, commitAnswers);
        QFETCH(bool, expectedCreated);
        QFETCH(QList<QStringList>, expectedCommittedPaths);
        Fixture fixture;
        fixture.cloud.on("POST", beginPath,
                         LoopbackCloud::json(200, QJsonObject{{u"transaction"_s, transaction}}));
        for (const auto &answer : readAnswers)
            fixture.cloud.on("GET", LoopbackCloud::documentsPath() + u"/v/seenBy/u"_s, answer);
        for (const auto &answer : commitAnswers)
            fixture.cloud.on("POST", commitPath, answer);
        const FirestoreWrite increment{
            .documentPath = u"v"_s, .merge = true, .incrementFields = {u"seenByUserCount"_s}};
        const FirestoreWrite variant{.documentPath = u"v"_s,
                                     .fields = {{u"events"_s, true}},
                                     .merge = true,
                                     .serverTimestampFields = {u"lastSeenAt"_s}};

        const auto created = awaitTask(fixture.firestore.createIfMissing(
            u"v/seenBy/u"_s, {}, {u"firstSeenAt"_s}, {increment}, {variant}));

        QVERIFY(created.succeeded());
        QCOMPARE(*created.value, expectedCreated);
        QList<QStringList> committedPaths;
        // Each write's name is cut after documentsRoot plus its slash, leaving the relative path.
        for (const LoopbackHttpServer::Request &commit : fixture.cloud.requestsTo(commitPath)) {
            QStringList paths;
            for (const QJsonValue &write :
                 LoopbackCloud::bodyJson(commit).toObject().value(u"writes"_s).toArray())
                paths << write[u"update"_s][u"name"_s].toString().mid(LoopbackCloud::documentsRoot().size() +
                                                                      1);
            committedPaths << paths;
        }
        QCOMPARE(committedPaths, expectedCommittedPaths);
        // No rollback even when the document is present, because the always-writes are committed
        // instead.
        QVERIFY(fixture.cloud.requestsTo(rollbackPath).isEmpty());
    }

    void createIfMissingGivesUpAfterFiveAbortedAttempts()
    {
        Fixture fixture;
        fixture.cloud.on("POST", beginPath,
                         LoopbackCloud::json(200, QJsonObject{{u"transaction"_s, transaction}}));
        fixture.cloud.on("GET", LoopbackCloud::documentsPath() + u"/a/b"_s,
                         LoopbackCloud::error(404, u"No document to get."_s, u"NOT_FOUND"_s));
        // Every commit is refused as ABORTED, so every attempt fails.
        fixture.cloud.on("POST", commitPath, LoopbackCloud::error(409, u"Aborted."_s, u"ABORTED"_s));

        const auto created = awaitTask(fixture.firestore.createIfMissing(u"a/b"_s, {}));

        const auto failure = created.failureAs<FirestoreException>();
        QVERIFY(failure);
        QCOMPARE(failure->status(), FirestoreException::aborted);
        // The client stops after transactionAttempts commits and returns the last ABORTED failure.
        QCOMPARE(fixture.cloud.requestsTo(commitPath).size(), FirestoreClient::transactionAttempts);
    }
};

VELTARO_TEST_MAIN(TestFirestoreClient)
#include "test_firestore_client.moc"
