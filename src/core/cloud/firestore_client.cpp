/*
 * Talks to the document database over its REST interface. Each call builds a documents URL that
 * carries the API key, fetches authorization headers for that request, and gets or posts JSON
 * through the HTTP client; HTTP failures become FirestoreException. Reads go through read and
 * writes through commitIn, and each checks the configuration first. createIfMissing loops over
 * transactional attempts: it begins a transaction, reads the document inside it and commits the
 * chosen writes under the transaction's name. When the database aborts, it waits a growing delay
 * and tries again, up to transactionAttempts times.
 */
#include "core/cloud/firestore_client.h"

#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_not_configured_exception.h"
#include "core/cloud/firestore_exception.h"
#include "core/cloud/firestore_field_path.h"
#include "core/http/http_client.h"
#include "core/interceptors/cloud_http_error_logging_interceptor.h"
#include "core/utils/uri_component.h"

#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

// Verbs appended to the documents path, as in ".../documents:commit"; runQuery follows the parent
// document's suffix.
const QString commitSuffix = QStringLiteral(":commit");
const QString beginTransactionSuffix = QStringLiteral(":beginTransaction");
const QString rollbackSuffix = QStringLiteral(":rollback");
const QString runQuerySuffix = QStringLiteral(":runQuery");
// Key of the query item that binds a read to a transaction, and of the transaction's name in the
// commit, rollback and beginTransaction bodies.
const QString transactionKey = QStringLiteral("transaction");

// Twenty characters, each picked by bounded(62) as an index from 0 to 61 into the letters and
// digits.
QString newDocumentId()
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString id;
    for (int index = 0; index < 20; ++index)
        id.append(alphabet.at(QRandomGenerator::system()->bounded(alphabet.size())));
    return id;
}

// "/gateway/config" for a document path, "" for the database's root.
QString encodedDocumentSuffix(const QString &documentPath)
{
    // Each segment is encoded on its own, so "gateway/config" keeps its slash; an empty path gives
    // the root, which queryLatest uses for a top-level collection.
    return documentPath.isEmpty() ? QString()
                                  : QLatin1Char('/') + CloudServiceUrl::encodeSegments(documentPath);
}

// An empty transaction adds no query item, so a plain read is not bound to any transaction.
CloudServiceUrl::Query transactionQuery(const QString &transaction)
{
    CloudServiceUrl::Query query;
    if (!transaction.isEmpty())
        query.append(std::make_pair(transactionKey, transaction));
    return query;
}

// mustExist is passed through as given: addDocument gives nullopt and createIfMissing gives false.
FirestoreWrite creationWrite(const QString &documentPath, const QVariantMap &fields,
                             const QStringList &serverTimestampFields, std::optional<bool> mustExist)
{
    return FirestoreWrite{.documentPath = documentPath,
                          .fields = fields,
                          .serverTimestampFields = serverTimestampFields,
                          .mustExist = mustExist};
}

QList<FirestoreWrite> onlyWrite(const FirestoreWrite &write)
{
    QList<FirestoreWrite> writes;
    writes.append(write);
    return writes;
}

// Each write is encoded against documentsRoot so it names its document in full; the transaction
// field is added only when there is a transaction, which makes this commit end that transaction.
QJsonObject commitBody(const QList<FirestoreWrite> &writes, const QString &documentsRoot,
                       const QString &transaction)
{
    QJsonArray encoded;
    for (const FirestoreWrite &write : writes)
        encoded.append(write.toJson(documentsRoot));
    QJsonObject body{{QStringLiteral("writes"), encoded}};
    if (!transaction.isEmpty())
        body.insert(transactionKey, transaction);
    return body;
}

// One collection, one ordering and one limit: ("logs", "createdAt", true, 10) asks for the ten
// documents with the newest createdAt. The field goes through ofDotted, so each dotted segment is
// quoted as needed.
QJsonObject runQueryBody(const QString &collectionId, const QString &orderByField, bool descending, int limit)
{
    const QJsonObject order{
        {QStringLiteral("field"),
         QJsonObject{{QStringLiteral("fieldPath"), FirestoreFieldPath::ofDotted(orderByField)}}},
        {QStringLiteral("direction"),
         descending ? QStringLiteral("DESCENDING") : QStringLiteral("ASCENDING")}};
    const QJsonObject query{
        {QStringLiteral("from"), QJsonArray{QJsonObject{{QStringLiteral("collectionId"), collectionId}}}},
        {QStringLiteral("orderBy"), QJsonArray{order}},
        {QStringLiteral("limit"), limit}};
    return QJsonObject{{QStringLiteral("structuredQuery"), query}};
}

// Read-write options, because createIfMissing reads inside the transaction before it commits.
QJsonObject beginTransactionBody()
{
    return QJsonObject{
        {QStringLiteral("options"), QJsonObject{{QStringLiteral("readWrite"), QJsonObject()}}}};
}

QJsonObject rollbackBody(const QString &transaction)
{
    return QJsonObject{{transactionKey, transaction}};
}

// The answer of runQuery: one element per document, and elements without one (read times).
QList<FirestoreDocument> documentsOf(const QJsonValue &answer, const QString &documentsRoot)
{
    QList<FirestoreDocument> documents;
    for (const QJsonValue &element : answer.toArray()) {
        const QJsonValue document = element.toObject().value(QStringLiteral("document"));
        // Elements with no object under "document" are skipped, so a query with no matches answers
        // an empty list.
        if (document.isObject())
            documents.append(FirestoreDocument::fromJson(document.toObject(), documentsRoot));
    }
    return documents;
}

QString transactionOf(const QJsonValue &answer)
{
    const QString transaction = answer.toObject().value(transactionKey).toString();
    // An answer without a name cannot be committed or rolled back, so it is reported as UNKNOWN
    // with HTTP 200, the status of the answer itself.
    if (transaction.isEmpty())
        throw FirestoreException(FirestoreException::unknown, 200,
                                 QStringLiteral("The cloud database began a transaction without naming it"));
    return transaction;
}

// A missing document is an answer of a read, not an error worth a log entry.
HttpRequest readOptions(const HttpHeaders &headers)
{
    HttpRequest options;
    options.headers = headers;
    // The flag only concerns logging; read still catches the 404 itself and answers none.
    options.extra.insert(CloudHttpErrorLoggingInterceptor::expectedStatusFlag, 404);
    return options;
}

HttpRequest postOptions(const HttpHeaders &headers)
{
    HttpRequest options;
    options.headers = headers;
    return options;
}

// Status aborted with HTTP 409; the message names the document and the number of attempts made.
FirestoreException abortedTooOften(const QString &documentPath)
{
    return FirestoreException(
        FirestoreException::aborted, 409,
        QStringLiteral("The transaction creating %1 was aborted %2 times by concurrent writes")
            .arg(documentPath, QString::number(FirestoreClient::transactionAttempts)));
}

// Wait after a failed attempt: 20 ms, doubled each time, so attempts 1 to 4 wait 20, 40, 80 and
// 160 ms; the fifth throws without waiting.
std::chrono::milliseconds backoff(int attempt)
{
    return std::chrono::milliseconds(20 << (attempt - 1));
}

// Result of one commit in tryCreateIfMissing; the catch block only records it, and the answer is
// chosen after the block.
enum class CommitOutcome
{
    Committed,
    Aborted,
    LostRace
};

// The statuses that tryCreateIfMissing takes to mean another writer created the document first.
bool lostTheRace(const FirestoreException &failure)
{
    return failure.status() == FirestoreException::alreadyExists ||
           failure.status() == FirestoreException::failedPrecondition;
}

} // namespace

FirestoreClient::FirestoreClient(std::shared_ptr<HttpClient> http, CloudConfig config,
                                 std::shared_ptr<CloudAuthClient> auth)
    : m_http(std::move(http))
    , m_config(std::move(config))
    , m_auth(std::move(auth))
{}

QCoro::Task<QString> FirestoreClient::addDocument(QString collectionPath, QVariantMap fields,
                                                  QStringList serverTimestampFields)
{
    // The id is made here instead of by the server, so it is known before the commit and answered
    // once the commit succeeds.
    const QString id = newDocumentId();
    const FirestoreWrite write =
        creationWrite(collectionPath + QLatin1Char('/') + id, fields, serverTimestampFields, std::nullopt);
    co_await commit(onlyWrite(write));
    co_return id;
}

QCoro::Task<std::optional<FirestoreDocument>> FirestoreClient::getDocument(QString documentPath)
{
    // An empty transaction reads the current document outside any transaction.
    co_return co_await read(documentPath, QString());
}

QCoro::Task<QList<FirestoreDocument>> FirestoreClient::queryLatest(QString parentPath, QString collectionId,
                                                                   QString orderByField, bool descending,
                                                                   int limit)
{
    // Checked before the URL is built, because its path holds the project id.
    requireConfigured();
    // Posts to the root plus the parent's suffix and ":runQuery"; for example, "gateway/config"
    // gives ".../documents/gateway/config:runQuery".
    const QJsonValue answer = co_await post(documentsUrl(encodedDocumentSuffix(parentPath) + runQuerySuffix),
                                            runQueryBody(collectionId, orderByField, descending, limit));
    co_return documentsOf(answer, documentsRoot());
}

QCoro::Task<> FirestoreClient::commit(QList<FirestoreWrite> writes)
{
    // Without a transaction, the writes are committed atomically on their own.
    co_await commitIn(writes, QString());
}

QCoro::Task<bool> FirestoreClient::createIfMissing(QString documentPath, QVariantMap fields,
                                                   QStringList serverTimestampFields,
                                                   QList<FirestoreWrite> writesIfCreated,
                                                   QList<FirestoreWrite> writesAlways)
{
    // Built once and reused by every attempt.
    const FirestoreWrite creation = creationWrite(documentPath, fields, serverTimestampFields, false);
    // attempt counts from 1 so that backoff(1) is the first 20 ms wait; a value from an attempt
    // ends the loop, and none means the attempt has to be repeated.
    for (int attempt = 1;; ++attempt) {
        const std::optional<bool> created =
            co_await tryCreateIfMissing(creation, writesIfCreated, writesAlways);
        if (created)
            co_return *created;
        // The fifth attempt without an answer throws, naming the document.
        if (attempt >= transactionAttempts)
            throw abortedTooOften(documentPath);
        co_await QCoro::sleepFor(backoff(attempt));
    }
}

QCoro::Task<std::optional<bool>> FirestoreClient::tryCreateIfMissing(FirestoreWrite creation,
                                                                     QList<FirestoreWrite> writesIfCreated,
                                                                     QList<FirestoreWrite> writesAlways)
{
    // Each attempt begins a transaction of its own; an aborted one is never reused.
    const QString transaction = co_await beginTransaction();
    std::optional<FirestoreDocument> existing;
    bool aborted = false;
    // Only ABORTED from the read becomes a retry; any other failure leaves createIfMissing at
    // once.
    try {
        existing = co_await read(creation.documentPath, transaction);
    } catch (const FirestoreException &failure) {
        if (failure.status() != FirestoreException::aborted)
            throw;
        aborted = true;
    }
    // An aborted read ends this attempt without a rollback and asks the loop to try again.
    if (aborted)
        co_return std::nullopt;

    QList<FirestoreWrite> writes;
    // When the document is missing, the creation comes first, then writesIfCreated; when it is
    // present, only writesAlways follow.
    if (!existing)
        writes += onlyWrite(creation) + writesIfCreated;
    writes += writesAlways;
    // Document present and nothing to always write: the transaction is released and the call
    // answers false without a commit.
    if (writes.isEmpty()) {
        co_await rollback(transaction);
        co_return false;
    }
    CommitOutcome outcome = CommitOutcome::Committed;
    try {
        co_await commitIn(writes, transaction);
    } catch (const FirestoreException &failure) {
        // ALREADY_EXISTS or FAILED_PRECONDITION count as a lost race only when this attempt tried
        // to create the document; otherwise they are rethrown.
        if (failure.status() == FirestoreException::aborted)
            outcome = CommitOutcome::Aborted;
        else if (!existing && lostTheRace(failure))
            outcome = CommitOutcome::LostRace;
        else
            throw;
    }
    switch (outcome) {
    case CommitOutcome::Committed:
        // True only when the creation was among the committed writes.
        co_return !existing;
    case CommitOutcome::LostRace:
        // Another writer created the document first. With nothing else to write that is the
        // answer; otherwise the next attempt finds it and writes the rest.
        if (writesAlways.isEmpty())
            co_return false;
        co_return std::nullopt;
    case CommitOutcome::Aborted:
        break;
    }
    // An aborted commit ends here, so the loop tries again.
    co_return std::nullopt;
}

void FirestoreClient::requireConfigured() const
{
    // Thrown before any request, so an unconfigured client never reaches the network.
    if (!m_config.isConfigured())
        throw CloudNotConfiguredException::noProject();
}

QString FirestoreClient::documentsRoot() const
{
    // The unencoded resource prefix: project "demo" gives
    // "projects/demo/databases/(default)/documents". It is used for the names of writes and
    // stripped from the names of documents read.
    return QStringLiteral("projects/%1/databases/(default)/documents").arg(m_config.project.projectId);
}

QUrl FirestoreClient::documentsUrl(const QString &encodedSuffix, const CloudServiceUrl::Query &extra) const
{
    // The API key is always the first query item; extra items, such as the transaction, follow it.
    CloudServiceUrl::Query query{{QStringLiteral("key"), m_config.project.apiKey}};
    query += extra;
    // Only the project id is encoded here; the suffix arrives already encoded.
    const QString path = QStringLiteral("/v1/projects/%1/databases/(default)/documents")
                             .arg(encodeUriComponent(m_config.project.projectId));
    return CloudServiceUrl::build(m_config.firestoreBaseUrl, path + encodedSuffix, query);
}

QCoro::Task<HttpHeaders> FirestoreClient::authorizationHeaders()
{
    // Without an auth client, requests carry only the API key.
    if (!m_auth)
        co_return HttpHeaders();
    co_return co_await m_auth->authorizationHeaders();
}

QCoro::Task<QJsonValue> FirestoreClient::post(QUrl url, QJsonObject body)
{
    // Headers are fetched again for each request, not kept between calls.
    const HttpHeaders headers = co_await authorizationHeaders();
    try {
        const HttpResponse response =
            co_await m_http->post(url, HttpBody::json(QJsonDocument(body)), postOptions(headers));
        co_return response.json();
    } catch (const HttpFailure &failure) {
        throw FirestoreException::fromFailure(failure);
    }
}

QCoro::Task<std::optional<FirestoreDocument>> FirestoreClient::read(QString documentPath, QString transaction)
{
    requireConfigured();
    // Inside a transaction, the read carries "transaction=<name>" after the key.
    const QUrl url = documentsUrl(encodedDocumentSuffix(documentPath), transactionQuery(transaction));
    const HttpHeaders headers = co_await authorizationHeaders();
    try {
        const HttpResponse response = co_await m_http->get(url, readOptions(headers));
        // The document's full name is turned back into a path below the documents root.
        co_return FirestoreDocument::fromJson(response.json().toObject(), documentsRoot());
    } catch (const HttpBadResponse &failure) {
        if (failure.statusCode() != 404)
            throw FirestoreException::fromFailure(failure);
    } catch (const HttpFailure &failure) {
        throw FirestoreException::fromFailure(failure);
    }
    // Only a missing document gets here.
    co_return std::nullopt;
}

QCoro::Task<> FirestoreClient::commitIn(QList<FirestoreWrite> writes, QString transaction)
{
    requireConfigured();
    // The commit URL has no document suffix; each write names its own document in the body.
    co_await post(documentsUrl(commitSuffix), commitBody(writes, documentsRoot(), transaction));
}

QCoro::Task<QString> FirestoreClient::beginTransaction()
{
    requireConfigured();
    const QJsonValue answer = co_await post(documentsUrl(beginTransactionSuffix), beginTransactionBody());
    // Throws UNKNOWN when the answer names no transaction.
    co_return transactionOf(answer);
}

QCoro::Task<> FirestoreClient::rollback(QString transaction)
{
    try {
        co_await post(documentsUrl(rollbackSuffix), rollbackBody(transaction));
    } catch (const FirestoreException &) {
        // The database lets an unused transaction expire by itself.
    }
}
