/*
 * Keeps the simulated document database in memory as a map from slash-separated document path to
 * Document, read once from a JSON file by load and rewritten whole by save after each successful
 * commit that carries writes. Reads go through document, collection and documentsAt. Transactions
 * are random ids held in a capped table together with the update time each document had when the
 * transaction first read it. commit checks the transaction first, then runs every write through
 * apply on a copy of the map, so a failing write leaves the store untouched, and only then swaps
 * the copy in and saves.
 */
#include "firestore_store.h"

#include "field_path.h"
#include "firestore_value.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>

#include <limits>

namespace {
// Transactions a client opened and never finished are forgotten beyond this many.
constexpr qsizetype kMaxTransactions = 1000;

// The collection path that holds a document, e.g. "users/a/posts/p" gives "users/a/posts"; a path
// without a slash gives an empty string.
QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// Clamps to the qint64 bounds instead of wrapping. Overflow needs both operands of one sign, so
// the sign of a picks the bound, e.g. max + 1 gives max and min + (-1) gives min.
qint64 saturatedSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return a > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}
} // namespace

// Reads nothing yet; load fills the map.
FirestoreStore::FirestoreStore(const QString &file)
    : m_file(file)
{}

// A missing file is not an error and leaves the store empty. Text that is not JSON yields an empty
// object, so it fails the "documents" array check. The first damaged entry stops loading, with the
// reason in problem.
bool FirestoreStore::load(QString *problem)
{
    QFile file(m_file);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("cannot read %1: %2").arg(m_file, file.errorString());
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonValue list = document.object().value(QStringLiteral("documents"));
    if (!list.isArray()) {
        *problem = QStringLiteral("%1 is not a document file written by this simulator").arg(m_file);
        return false;
    }
    for (const QJsonValue &value : list.toArray()) {
        const QJsonObject entry = value.toObject();
        const QString path = entry.value(QStringLiteral("path")).toString();
        const std::optional<CloudTime> created =
            CloudTime::parse(entry.value(QStringLiteral("createTime")).toString());
        const std::optional<CloudTime> updated =
            CloudTime::parse(entry.value(QStringLiteral("updateTime")).toString());
        QString invalid;
        const QJsonValue fields = entry.value(QStringLiteral("fields"));
        // A document path alternates collection and document ids, so it has an even segment count:
        // "users/a" passes, "users" or "users/a/posts" fails.
        if (path.isEmpty() || path.split(QLatin1Char('/')).size() % 2 != 0 || !created || !updated ||
            !FirestoreValue::validateFields(fields, path, &invalid)) {
            *problem = QStringLiteral("%1 holds a damaged document \"%2\" %3").arg(m_file, path, invalid);
            return false;
        }
        m_documents.insert(
            path, Document{path, FirestoreValue::normalizedFields(fields.toObject()), *created, *updated});
        CloudTime::notePast(*updated);
    }
    return true;
}

// Hands back a copy, or nullopt when no document sits at that exact path.
std::optional<FirestoreStore::Document> FirestoreStore::document(const QString &path) const
{
    const auto found = m_documents.constFind(path);
    return found == m_documents.cend() ? std::nullopt : std::optional<Document>(*found);
}

// Scans every document. The trailing slash of the prefix keeps "users/ab/..." out when the parent
// is "users/a". With parent "users/a" and id "posts", "users/a/posts/p" matches directly, while
// "users/a/x/y/posts/q" matches only with allDescendants. An empty parent makes every path pass
// the prefix test, and a direct match is then a top-level "posts/p".
QList<FirestoreStore::Document>
FirestoreStore::collection(const QString &parentPath, const QString &collectionId, bool allDescendants) const
{
    const QString prefix = parentPath.isEmpty() ? QString() : parentPath + QLatin1Char('/');
    QList<Document> found;
    for (const Document &document : m_documents) {
        if (!document.path.startsWith(prefix))
            continue;
        const QString collectionPath = parentOf(document.path);
        const bool direct = collectionPath == prefix + collectionId;
        const bool below = allDescendants && collectionPath.section(QLatin1Char('/'), -1) == collectionId;
        if (direct || below)
            found.append(document);
    }
    return found;
}

// An empty path gives every document; an even segment count names one document, giving zero or
// one; an odd count names a collection and gives its direct documents, e.g. "users/a/posts" splits
// into parent "users/a" and id "posts", and "users" into an empty parent and "users".
QList<FirestoreStore::Document> FirestoreStore::documentsAt(const QString &path) const
{
    if (path.isEmpty())
        return m_documents.values();
    if (path.split(QLatin1Char('/')).size() % 2 == 0) {
        const std::optional<Document> one = document(path);
        return one ? QList<Document>{*one} : QList<Document>{};
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return collection(slash < 0 ? QString() : path.left(slash), path.mid(slash + 1), false);
}

QString FirestoreStore::beginTransaction(bool readOnly)
{
    // Bytes on the wire, hence base64 text, which the client has to percent-encode in a query.
    QByteArray random(16, Qt::Uninitialized);
    // Sixteen random bytes make a 24-character base64 id, which may hold '+', '/' and '='.
    QRandomGenerator::system()->generate(random.begin(), random.end());
    const QString id = QString::fromLatin1(random.toBase64());
    m_transactions.insert(id, Transaction{readOnly, {}});
    m_transactionOrder.append(id);
    // Past the cap the oldest ids are dropped first; a dropped id then fails hasTransaction and
    // commit like an unknown one.
    while (m_transactionOrder.size() > kMaxTransactions)
        m_transactions.remove(m_transactionOrder.takeFirst());
    return id;
}

bool FirestoreStore::hasTransaction(const QString &id) const
{
    return m_transactions.contains(id);
}

// Only the first read of a path counts, with the update time it had then, or nullopt when the
// document was missing, so a later create also counts as a change. An unknown transaction is
// ignored.
void FirestoreStore::noteRead(const QString &transaction, const QString &path)
{
    const auto found = m_transactions.find(transaction);
    if (found == m_transactions.end() || found->reads.contains(path))
        return;
    const std::optional<Document> current = document(path);
    found->reads.insert(path, current ? std::optional<CloudTime>(current->updateTime) : std::nullopt);
}

// False when the id was never issued, already committed or rolled back, or dropped by the cap.
bool FirestoreStore::rollback(const QString &transaction)
{
    m_transactionOrder.removeOne(transaction);
    return m_transactions.remove(transaction) > 0;
}

// An empty transaction string means the writes run outside any transaction.
FirestoreStore::CommitResult FirestoreStore::commit(const QList<Write> &writes, const QString &transaction)
{
    CommitResult outcome;
    if (!transaction.isEmpty()) {
        if (!m_transactions.contains(transaction)) {
            outcome.failure =
                Failure{400, QStringLiteral("INVALID_ARGUMENT"),
                        QStringLiteral("The referenced transaction has expired or is no longer valid.")};
            return outcome;
        }
        // A transaction ends with its commit, whatever the commit's fate.
        const Transaction finished = m_transactions.take(transaction);
        m_transactionOrder.removeOne(transaction);
        if (finished.readOnly && !writes.isEmpty()) {
            outcome.failure = Failure{400, QStringLiteral("INVALID_ARGUMENT"),
                                      QStringLiteral("Cannot modify entities in a read-only transaction.")};
            return outcome;
        }
        // Contention check: any document read by the transaction whose update time has since
        // moved, or that has appeared or vanished since, aborts the whole commit with 409 before
        // any write runs.
        for (auto read = finished.reads.constBegin(); read != finished.reads.constEnd(); ++read) {
            const std::optional<Document> now = document(read.key());
            const std::optional<CloudTime> current =
                now ? std::optional<CloudTime>(now->updateTime) : std::nullopt;
            if (current != read.value()) {
                outcome.failure = Failure{
                    409, QStringLiteral("ABORTED"),
                    QStringLiteral(
                        "Aborted due to cross-transaction contention: %1 changed after the transaction "
                        "read it. Retry the transaction.")
                        .arg(read.key()),
                    read.key()};
                return outcome;
            }
        }
    }

    // One commit time serves every write and every requestTime transform of this commit.
    outcome.commitTime = CloudTime::now();
    // Writes land on a copy; the first failing write returns before the copy replaces m_documents,
    // and its partial results are cleared, so a commit applies all of its writes or none.
    QMap<QString, Document> working = m_documents;
    for (const Write &write : writes) {
        WriteResult result;
        if (std::optional<Failure> failure = apply(working, write, outcome.commitTime, &result)) {
            outcome.failure = failure;
            outcome.results.clear();
            return outcome;
        }
        outcome.results.append(result);
    }
    // A commit without writes still yields a commit time, and still ends its transaction, but
    // neither changes nor saves the store.
    if (writes.isEmpty())
        return outcome;
    m_documents = working;
    // save throws StorageError when the folder or file cannot be written.
    save();
    return outcome;
}

// Preconditions are checked in order: mustExist true gives 404 on a missing document, mustExist
// false gives 409 on an existing one, and an update-time precondition fails with 400 when the
// document is missing or its update time differs. Deleting a missing document succeeds silently.
// Kinds other than update and remove keep the current fields and only run the transforms.
std::optional<FirestoreStore::Failure> FirestoreStore::apply(QMap<QString, Document> &documents,
                                                             const Write &write, const CloudTime &commitTime,
                                                             WriteResult *result)
{
    const auto found = documents.constFind(write.path);
    const bool exists = found != documents.cend();
    if (write.mustExist && *write.mustExist && !exists)
        return Failure{404, QStringLiteral("NOT_FOUND"),
                       QStringLiteral("No document to update: %1").arg(write.path), write.path};
    if (write.mustExist && !*write.mustExist && exists)
        return Failure{409, QStringLiteral("ALREADY_EXISTS"),
                       QStringLiteral("Document already exists: %1").arg(write.path), write.path};
    if (write.mustHaveUpdateTime && (!exists || found->updateTime != *write.mustHaveUpdateTime))
        return Failure{400, QStringLiteral("FAILED_PRECONDITION"),
                       QStringLiteral("The update time precondition of %1 is not met (it is %2).")
                           .arg(write.path, exists ? found->updateTime.toText() : QStringLiteral("missing")),
                       write.path};

    if (write.kind == Write::Kind::remove) {
        documents.remove(write.path);
        return std::nullopt;
    }

    const QJsonObject before = exists ? found->fields : QJsonObject();
    QJsonObject fields = before;
    // Without a mask the sent fields replace the whole document.
    if (write.kind == Write::Kind::update) {
        if (!write.mask) {
            fields = write.fields;
        } else {
            // Masked fields take the sent value, or disappear when the body does not hold them;
            // every other field stays as it is.
            for (const QStringList &path : *write.mask) {
                if (const std::optional<QJsonObject> value = FieldPath::valueAt(write.fields, path))
                    FieldPath::setAt(fields, path, *value);
                else
                    FieldPath::removeAt(fields, path);
            }
        }
    }
    // Transforms run in order, each on the previous one's output, and each adds one entry to
    // transformResults.
    for (const FieldTransform &transform : write.transforms) {
        QJsonObject transformResult;
        fields = transformed(fields, transform, commitTime, &transformResult);
        result->transformResults.append(transformResult);
    }

    Document stored;
    stored.path = write.path;
    stored.fields = fields;
    // An overwrite keeps the original create time; only a new document takes the commit time.
    stored.createTime = exists ? found->createTime : commitTime;
    // A write that changes nothing keeps the previous update time, as the service does; so a
    // transaction that read the document is not aborted by it.
    stored.updateTime = exists && fields == before ? found->updateTime : commitTime;
    documents.insert(write.path, stored);
    result->updateTime = stored.updateTime;
    return std::nullopt;
}

QJsonObject FirestoreStore::transformed(const QJsonObject &fields, const FieldTransform &transform,
                                        const CloudTime &commitTime, QJsonObject *result)
{
    using Kind = FieldTransform::Kind;
    // Increment, maximum and minimum fall back to the operand when the field is missing or not a
    // number.
    const std::optional<QJsonObject> current = FieldPath::valueAt(fields, transform.path);
    const bool numeric = current && FirestoreValue::isNumber(*current);
    QJsonObject value;
    switch (transform.kind) {
    case Kind::requestTime:
        value = FirestoreValue::timestamp(commitTime);
        break;
    case Kind::increment:
        if (!numeric)
            value = transform.operand;
        else if (FirestoreValue::isInteger(*current) && FirestoreValue::isInteger(transform.operand))
            value = FirestoreValue::integerValue(
                saturatedSum(FirestoreValue::integer(*current), FirestoreValue::integer(transform.operand)));
        else
            value = FirestoreValue::doubleValue(FirestoreValue::number(*current) +
                                                FirestoreValue::number(transform.operand));
        break;
    case Kind::maximum:
    case Kind::minimum: {
        const int order = numeric ? FirestoreValue::compare(transform.operand, *current) : 0;
        // A tie gives order 0, so the current value stays for both maximum and minimum.
        const bool takeOperand = !numeric || (transform.kind == Kind::maximum ? order > 0 : order < 0);
        value = takeOperand ? transform.operand : *current;
        break;
    }
    case Kind::appendMissingElements:
    case Kind::removeAllFromArray: {
        // A missing or non-array field counts as an empty array and is replaced by the result.
        const bool isArray = current && current->contains(QStringLiteral("arrayValue"));
        QJsonArray elements =
            isArray ? current->value(QStringLiteral("arrayValue"))[u"values"].toArray() : QJsonArray();
        const auto contains = [](const QJsonArray &list, const QJsonObject &element) {
            for (const QJsonValue &item : list) {
                if (FirestoreValue::compare(item.toObject(), element) == 0)
                    return true;
            }
            return false;
        };
        // Each element is checked against the growing list, so duplicates inside the request are
        // added once: [1] with [1, 2, 2] becomes [1, 2].
        if (transform.kind == Kind::appendMissingElements) {
            for (const QJsonValue &element : transform.elements) {
                if (!contains(elements, element.toObject()))
                    elements.append(element);
            }
        } else {
            // Every occurrence of a listed element goes, compared by FirestoreValue::compare
            // rather than by JSON text.
            QJsonArray kept;
            for (const QJsonValue &element : elements) {
                if (!contains(transform.elements, element.toObject()))
                    kept.append(element);
            }
            elements = kept;
        }
        // An empty result is stored as an arrayValue with no "values" key.
        value = {{QStringLiteral("arrayValue"),
                  elements.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("values"), elements}}}};
        // The service reports array transforms with a null result.
        *result = FirestoreValue::null();
        QJsonObject changed = fields;
        FieldPath::setAt(changed, transform.path, value);
        return changed;
    }
    }
    *result = value;
    QJsonObject changed = fields;
    FieldPath::setAt(changed, transform.path, value);
    return changed;
}

// Rewrites the whole store each time, with documents in path order as the map keeps them.
void FirestoreStore::save() const
{
    QJsonArray list;
    for (const Document &document : m_documents) {
        list.append(QJsonObject{{QStringLiteral("path"), document.path},
                                {QStringLiteral("createTime"), document.createTime.toText()},
                                {QStringLiteral("updateTime"), document.updateTime.toText()},
                                {QStringLiteral("fields"), document.fields}});
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("documents"), list}}).toJson();
    // The folder of the file is created on first save, since load accepts a file that does not yet
    // exist.
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        throw StorageError(QStringLiteral("cannot create the folder of %1").arg(m_file).toStdString());
    // Written aside and renamed, so that a stop in the middle leaves the previous version whole.
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw StorageError(
            QStringLiteral("cannot write %1: %2").arg(m_file, file.errorString()).toStdString());
}
