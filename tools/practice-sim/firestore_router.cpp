/*
 * Serves the document-database REST routes under /v1/projects/. handle() checks the bearer token,
 * splits the path into project, database, document path and an optional ":verb", and parses a POST
 * body. It then passes a Call to route(), which picks a handler from the verb, the method and
 * whether the path names a document or a collection. Handlers check the JSON strictly with
 * onlyKeys() and the FirestoreValue checks, and turn full document names into store paths with
 * pathOfName(). They read or commit through FirestoreStore, and documentJson() and failure() turn
 * store results back into full names. Storage errors raised anywhere below route() become 500
 * INTERNAL.
 */
#include "firestore_router.h"

#include "cloud_answer.h"
#include "field_path.h"
#include "firestore_value.h"
#include "sim_log.h"
#include "token_ledger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The method names recognised after a colon in the last path segment; any other suffix stays part
// of the id.
const QStringList kVerbs = {QStringLiteral("commit"), QStringLiteral("beginTransaction"),
                            QStringLiteral("rollback"), QStringLiteral("batchGet"),
                            QStringLiteral("runQuery")};

// Unknown names are refused the way the service's JSON reader refuses them.
bool onlyKeys(const QJsonObject &object, const QStringList &allowed, const QString &where, QString *problem)
{
    // Checking stops at the first stray key, in QJsonObject's alphabetical key order. `where`
    // names the object in the message, e.g. 'writes[0].update'.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!allowed.contains(it.key())) {
            *problem =
                QStringLiteral("Invalid JSON payload received. Unknown name \"%1\" at '%2': Cannot find "
                               "field.")
                    .arg(it.key(), where);
            return false;
        }
    }
    return true;
}

bool isValidId(const QString &id)
{
    static const QRegularExpression reserved(QStringLiteral("^__.*__$"));
    // Refused ids are the empty one, "." and "..", any that starts and ends with two underscores
    // such as "__x__", and any longer than 1500 bytes in UTF-8. A slash is not checked here;
    // createDocument() checks for one itself.
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..") &&
           !reserved.match(id).hasMatch() && id.toUtf8().size() <= 1500;
}

QString generatedId()
{
    // Twenty letters and digits, like the service's own automatic ids.
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString id;
    // Twenty independent draws from 62 letters and digits.
    for (int i = 0; i < 20; ++i)
        id.append(alphabet.at(static_cast<qsizetype>(QRandomGenerator::global()->bounded(alphabet.size()))));
    return id;
}

// Documents compare by name segment by segment.
int compareNames(const QString &a, const QString &b)
{
    // Comparing whole segments differs from comparing the text: "a/b/c" sorts before "a/b-x" here,
    // since "b" is a prefix of "b-x", even though "-" sorts before "/" as a character.
    const QStringList x = a.split(QLatin1Char('/'));
    const QStringList y = b.split(QLatin1Char('/'));
    return x < y ? -1 : (y < x ? 1 : 0);
}
} // namespace

FirestoreRouter::FirestoreRouter(FirestoreStore &store, const TokenLedger &tokens)
    : m_store(store)
    , m_tokens(tokens)
{}

bool FirestoreRouter::owns(const SimRequest &request)
{
    return request.decodedPath().startsWith(QLatin1String("/v1/projects/"));
}

SimResponse FirestoreRouter::handle(const SimRequest &request)
{
    QString uid;
    // A missing token is answered 403 PERMISSION_DENIED, and an expired or unknown one 401
    // UNAUTHENTICATED, each with the service's wording; only a valid token lets the request go on.
    switch (m_tokens.checkBearer(request.header(QByteArrayLiteral("Authorization")), &uid)) {
    case TokenLedger::Check::valid:
        break;
    case TokenLedger::Check::missing:
        return CloudAnswer::rpcError(403, QStringLiteral("PERMISSION_DENIED"),
                                     QStringLiteral("Missing or insufficient permissions."));
    case TokenLedger::Check::expired:
    case TokenLedger::Check::unknown:
        return CloudAnswer::rpcError(
            401, QStringLiteral("UNAUTHENTICATED"),
            QStringLiteral(
                "Request had invalid authentication credentials. Expected OAuth 2 access token, login "
                "cookie or other valid authentication credential."));
    }

    const QStringList segments = request.pathSegments();
    // v1 / projects / P / databases / D / documents[:verb] / path…
    if (segments.size() < 6 || segments.at(0) != QLatin1String("v1") ||
        segments.at(1) != QLatin1String("projects") || segments.at(3) != QLatin1String("databases") ||
        segments.at(2).isEmpty())
        return CloudAnswer::rpcError(404, QStringLiteral("NOT_FOUND"),
                                     QStringLiteral("No database route %1").arg(request.rawPath));
    // Call holds the request, the project from segment 2, the database from segment 4, and the
    // document path after "documents"; verb and body start empty.
    Call call{request, segments.at(2), segments.at(4), segments.mid(6), {}, {}};
    QString documentsSegment = segments.at(5);
    // tail refers to whichever segment ends the path: the last document-path segment, or a local
    // copy of the "documents" segment. Truncating it below therefore strips the verb in place.
    QString &tail = call.path.isEmpty() ? documentsSegment : call.path.last();
    // A colon only starts a method on POST and for a known method: document ids may hold colons.
    const qsizetype colon = tail.lastIndexOf(QLatin1Char(':'));
    // POST ".../documents:commit" gives the verb commit and the segment "documents". POST
    // ".../documents/users/u1:runQuery" gives runQuery under users/u1. GET
    // ".../documents/users/a:commit" keeps "a:commit" as the id, since only POST takes a verb.
    if (request.method == QLatin1String("POST") && colon >= 0 && kVerbs.contains(tail.mid(colon + 1))) {
        call.verb = tail.mid(colon + 1);
        tail.truncate(colon);
    }
    // This check comes after the verb is cut off, so "documents:commit" passes as "documents".
    if (documentsSegment != QLatin1String("documents"))
        return CloudAnswer::rpcError(404, QStringLiteral("NOT_FOUND"),
                                     QStringLiteral("No database route %1").arg(request.rawPath));
    if (call.database != QLatin1String("(default)"))
        return CloudAnswer::rpcError(
            404, QStringLiteral("NOT_FOUND"),
            QStringLiteral("The database %1 does not exist for project %2 (practice-sim "
                           "only keeps \"(default)\")")
                .arg(call.database, call.project));
    // Ids are checked after the verb is removed, so "u1:runQuery" is checked as "u1".
    for (const QString &segment : std::as_const(call.path)) {
        if (!isValidId(segment))
            return invalid(QStringLiteral("Invalid resource path %1: \"%2\" is not a valid id")
                               .arg(request.rawPath, segment));
    }

    if (request.method == QLatin1String("POST")) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
        // An empty or blank body is accepted and reads as an empty object. Anything else must be a
        // JSON object, and the message tells a parse error apart from valid JSON that is not an
        // object.
        if (!request.body.trimmed().isEmpty() && !document.isObject())
            return invalid(
                QStringLiteral("Invalid JSON payload received. The body must be a JSON object (%1).")
                    .arg(parseError.error == QJsonParseError::NoError ? QStringLiteral("not an object")
                                                                      : parseError.errorString()));
        call.body = document.object();
    }
    // Handlers call the store without catching its errors, so this one catch turns any
    // StorageError into a 500 INTERNAL answer plus a log line.
    try {
        return route(call);
    } catch (const FirestoreStore::StorageError &failure) {
        logProblem(QStringLiteral("cloud: %1").arg(QString::fromStdString(failure.what())));
        return CloudAnswer::rpcError(500, QStringLiteral("INTERNAL"), QString::fromStdString(failure.what()));
    }
}

SimResponse FirestoreRouter::route(Call &call)
{
    const QString &method = call.request.method;
    // An even, non-empty count of segments after "documents" names a document (users/u1), and an
    // odd count names a collection (users or users/u1/posts). No segments at all means the
    // database root.
    const bool documentPath = !call.path.isEmpty() && call.path.size() % 2 == 0;
    const bool collectionPath = call.path.size() % 2 == 1;
    if (!call.verb.isEmpty()) {
        // runQuery runs on the root or under a document, its parent. commit, beginTransaction,
        // rollback and batchGet run only on the root. A verb on any other path falls through to
        // the 404 below.
        if (call.verb == QLatin1String("runQuery") && (call.path.isEmpty() || documentPath))
            return runQuery(call);
        if (call.path.isEmpty() && call.verb == QLatin1String("commit"))
            return commit(call);
        if (call.path.isEmpty() && call.verb == QLatin1String("beginTransaction"))
            return beginTransaction(call);
        if (call.path.isEmpty() && call.verb == QLatin1String("rollback"))
            return rollback(call);
        if (call.path.isEmpty() && call.verb == QLatin1String("batchGet"))
            return batchGet(call);
    } else if (method == QLatin1String("GET") && documentPath) {
        return getDocument(call);
    } else if (method == QLatin1String("POST") && collectionPath) {
        // A POST without a verb on a collection creates a document in it; PATCH and DELETE are not
        // routed and end at the 404.
        return createDocument(call);
    }
    return CloudAnswer::rpcError(
        404, QStringLiteral("NOT_FOUND"),
        QStringLiteral("%1 %2 is not served by practice-sim (it serves create, get, commit, "
                       "beginTransaction, rollback, batchGet and runQuery)")
            .arg(method, call.request.rawPath));
}

SimResponse FirestoreRouter::createDocument(const Call &call)
{
    QString problem;
    if (!onlyKeys(call.body,
                  {QStringLiteral("name"), QStringLiteral("fields"), QStringLiteral("createTime"),
                   QStringLiteral("updateTime")},
                  QStringLiteral("document"), &problem))
        return invalid(problem);
    const QJsonValue fields = call.body.value(QStringLiteral("fields"));
    // A body without "fields" creates a document with no fields. Given fields are checked and then
    // normalised before the store sees them.
    if (!fields.isUndefined() &&
        !FirestoreValue::validateFields(fields, QStringLiteral("document.fields"), &problem))
        return invalid(problem);
    // Presence is tested rather than emptiness, so "?documentId=" asks for an empty id, which
    // isValidId() refuses, instead of getting a generated one.
    const bool idGiven = QUrlQuery(call.request.rawQuery).hasQueryItem(QStringLiteral("documentId"));
    const QString id = idGiven ? call.request.queryValue(QStringLiteral("documentId")) : generatedId();
    if (!isValidId(id) || id.contains(QLatin1Char('/')))
        return invalid(QStringLiteral("Invalid documentId \"%1\"").arg(id));

    FirestoreStore::Write write;
    // POST on users/u1/posts with documentId p7 writes users/u1/posts/p7.
    write.path = call.path.join(QLatin1Char('/')) + QLatin1Char('/') + id;
    write.fields = FirestoreValue::normalizedFields(fields.toObject());
    write.mustExist = false;
    // The single write goes through commit() with an empty transaction id, like a commit sent
    // without "transaction".
    const FirestoreStore::CommitResult result = m_store.commit({write}, {});
    if (result.failure)
        return failure(call, *result.failure);
    // The document is read back from the store after a successful commit, so the answer carries
    // the times the commit gave it.
    return CloudAnswer::json(200, documentJson(call, *m_store.document(write.path)));
}

SimResponse FirestoreRouter::getDocument(const Call &call)
{
    const QString path = call.path.join(QLatin1Char('/'));
    const QUrlQuery query(call.request.rawQuery);
    // Inside a transaction the id must be open. The path is noted as read before the lookup,
    // whether or not the document exists.
    if (query.hasQueryItem(QStringLiteral("transaction"))) {
        const QString transaction = call.request.queryValue(QStringLiteral("transaction"));
        if (std::optional<SimResponse> refused = checkTransaction(transaction))
            return *refused;
        m_store.noteRead(transaction, path);
    }
    std::optional<QList<QStringList>> mask;
    const QStringList maskPaths =
        query.allQueryItemValues(QStringLiteral("mask.fieldPaths"), QUrl::FullyDecoded);
    // Each mask.fieldPaths value is one path. With none given, mask stays unset and documentJson()
    // returns every field. One malformed path refuses the whole request.
    if (!maskPaths.isEmpty()) {
        mask.emplace();
        for (const QString &text : maskPaths) {
            QString problem;
            const std::optional<QStringList> fieldPath = FieldPath::parse(text, &problem);
            if (!fieldPath)
                return invalid(problem);
            mask->append(*fieldPath);
        }
    }
    const std::optional<FirestoreStore::Document> document = m_store.document(path);
    if (!document)
        return CloudAnswer::rpcError(404, QStringLiteral("NOT_FOUND"),
                                     QStringLiteral("Document \"%1\" not found.").arg(nameOf(call, path)));
    return CloudAnswer::json(200, documentJson(call, *document, mask));
}

SimResponse FirestoreRouter::commit(const Call &call)
{
    QString problem;
    if (!onlyKeys(call.body, {QStringLiteral("writes"), QStringLiteral("transaction")},
                  QStringLiteral("commit"), &problem))
        return invalid(problem);
    const QJsonValue writesValue = call.body.value(QStringLiteral("writes"));
    // Both keys may be absent; an absent transaction reaches the store as an empty id.
    if (!writesValue.isUndefined() && !writesValue.isArray())
        return invalid(QStringLiteral("Invalid value at 'writes': a list of writes is expected"));
    const QJsonValue transaction = call.body.value(QStringLiteral("transaction"));
    if (!transaction.isUndefined() && !transaction.isString())
        return invalid(QStringLiteral("Invalid value at 'transaction': the id returned by beginTransaction"));

    QList<FirestoreStore::Write> writes;
    const QJsonArray list = writesValue.toArray();
    // Every write is read before the store is called, so one bad write refuses the whole commit
    // and nothing is written.
    for (qsizetype i = 0; i < list.size(); ++i) {
        FirestoreStore::Write write;
        if (std::optional<SimResponse> refused = readWrite(call, list.at(i), i, &write))
            return *refused;
        writes.append(write);
    }
    const FirestoreStore::CommitResult result = m_store.commit(writes, transaction.toString());
    if (result.failure)
        return failure(call, *result.failure);
    QJsonArray results;
    // There is one entry per write result, possibly an empty object; writeResults is left out when
    // the store returned none.
    for (const FirestoreStore::WriteResult &written : result.results) {
        QJsonObject entry;
        if (written.updateTime)
            entry.insert(QStringLiteral("updateTime"), written.updateTime->toText());
        if (!written.transformResults.isEmpty())
            entry.insert(QStringLiteral("transformResults"), written.transformResults);
        results.append(entry);
    }
    QJsonObject answer{{QStringLiteral("commitTime"), result.commitTime.toText()}};
    if (!results.isEmpty())
        answer.insert(QStringLiteral("writeResults"), results);
    return CloudAnswer::json(200, answer);
}

std::optional<SimResponse> FirestoreRouter::readWrite(const Call &call, const QJsonValue &value,
                                                      qsizetype index, FirestoreStore::Write *write) const
{
    // Messages name the write by its index, e.g. 'writes[2].update.name'.
    const QString where = QStringLiteral("writes[%1]").arg(index);
    QString problem;
    const QJsonObject object = value.toObject();
    if (!value.isObject())
        return invalid(QStringLiteral("Invalid value at '%1': a write is an object").arg(where));
    if (!onlyKeys(object,
                  {QStringLiteral("update"), QStringLiteral("delete"), QStringLiteral("transform"),
                   QStringLiteral("updateMask"), QStringLiteral("updateTransforms"),
                   QStringLiteral("currentDocument")},
                  where, &problem))
        return invalid(problem);
    // Counting the three operation keys rejects both a write with none and one with two, such as
    // update plus delete.
    const int operations = int(object.contains(QStringLiteral("update"))) +
                           int(object.contains(QStringLiteral("delete"))) +
                           int(object.contains(QStringLiteral("transform")));
    if (operations != 1)
        return invalid(QStringLiteral("Invalid value at '%1': a write holds exactly one of \"update\", "
                                      "\"delete\" and \"transform\"")
                           .arg(where));
    const bool isUpdate = object.contains(QStringLiteral("update"));
    if (!isUpdate && (object.contains(QStringLiteral("updateMask")) ||
                      object.contains(QStringLiteral("updateTransforms"))))
        return invalid(
            QStringLiteral("Invalid value at '%1': \"updateMask\" and \"updateTransforms\" only go "
                           "with \"update\"")
                .arg(where));

    if (isUpdate) {
        write->kind = FirestoreStore::Write::Kind::update;
        const QJsonObject update = object.value(QStringLiteral("update")).toObject();
        const QString at = where + QStringLiteral(".update");
        if (!onlyKeys(update,
                      {QStringLiteral("name"), QStringLiteral("fields"), QStringLiteral("createTime"),
                       QStringLiteral("updateTime")},
                      at, &problem))
            return invalid(problem);
        const std::optional<QString> path =
            pathOfName(call, update.value(QStringLiteral("name")), at + QStringLiteral(".name"), &problem);
        if (!path)
            return invalid(problem);
        write->path = *path;
        const QJsonValue fields = update.value(QStringLiteral("fields"));
        if (!fields.isUndefined() &&
            !FirestoreValue::validateFields(fields, at + QStringLiteral(".fields"), &problem))
            return invalid(problem);
        // Without "fields" the write carries an empty fields object.
        write->fields = FirestoreValue::normalizedFields(fields.toObject());
        if (object.contains(QStringLiteral("updateMask"))) {
            const QJsonObject mask = object.value(QStringLiteral("updateMask")).toObject();
            if (!onlyKeys(mask, {QStringLiteral("fieldPaths")}, where + QStringLiteral(".updateMask"),
                          &problem))
                return invalid(problem);
            write->mask.emplace();
            // A missing or non-list fieldPaths gives an empty mask, which is still a mask, unlike
            // a write with no updateMask at all.
            for (const QJsonValue &text : mask.value(QStringLiteral("fieldPaths")).toArray()) {
                const std::optional<QStringList> fieldPath = FieldPath::parse(text.toString(), &problem);
                if (!fieldPath)
                    return invalid(problem);
                write->mask->append(*fieldPath);
            }
            // A field sent but left out of the mask would be silently dropped: surely a client bug.
            for (auto it = write->fields.constBegin(); it != write->fields.constEnd(); ++it) {
                // Only top-level names are compared, so a field a passes against a mask path a.x
                // whatever a holds. Fields a and b against the mask ["a.x"] fail for b.
                const bool covered = std::any_of(write->mask->cbegin(), write->mask->cend(),
                                                 [&](const QStringList &p) { return p.first() == it.key(); });
                if (!covered)
                    return invalid(
                        QStringLiteral("Invalid value at '%1': the field \"%2\" is sent but not named "
                                       "in updateMask.fieldPaths")
                            .arg(where, it.key()));
            }
        }
        // Transforms that accompany an update are added to the same write; an absent list adds
        // none.
        if (std::optional<SimResponse> refused =
                readTransforms(object.value(QStringLiteral("updateTransforms")),
                               where + QStringLiteral(".updateTransforms"), write))
            return refused;
    } else if (object.contains(QStringLiteral("delete"))) {
        write->kind = FirestoreStore::Write::Kind::remove;
        const std::optional<QString> path = pathOfName(call, object.value(QStringLiteral("delete")),
                                                       where + QStringLiteral(".delete"), &problem);
        if (!path)
            return invalid(problem);
        write->path = *path;
    } else {
        write->kind = FirestoreStore::Write::Kind::transform;
        const QJsonObject transform = object.value(QStringLiteral("transform")).toObject();
        const QString at = where + QStringLiteral(".transform");
        if (!onlyKeys(transform, {QStringLiteral("document"), QStringLiteral("fieldTransforms")}, at,
                      &problem))
            return invalid(problem);
        const std::optional<QString> path = pathOfName(call, transform.value(QStringLiteral("document")),
                                                       at + QStringLiteral(".document"), &problem);
        if (!path)
            return invalid(problem);
        write->path = *path;
        if (std::optional<SimResponse> refused =
                readTransforms(transform.value(QStringLiteral("fieldTransforms")),
                               at + QStringLiteral(".fieldTransforms"), write))
            return refused;
    }

    if (object.contains(QStringLiteral("currentDocument"))) {
        const QJsonObject precondition = object.value(QStringLiteral("currentDocument")).toObject();
        const QString at = where + QStringLiteral(".currentDocument");
        if (!onlyKeys(precondition, {QStringLiteral("exists"), QStringLiteral("updateTime")}, at, &problem))
            return invalid(problem);
        const QJsonValue exists = precondition.value(QStringLiteral("exists"));
        const QJsonValue updateTime = precondition.value(QStringLiteral("updateTime"));
        // There must be exactly one key: a boolean "exists" or a parseable "updateTime". {} and
        // both keys together are refused.
        if (precondition.size() != 1 || (!exists.isUndefined() && !exists.isBool()) ||
            (!updateTime.isUndefined() && !CloudTime::parse(updateTime.toString())))
            return invalid(QStringLiteral("Invalid value at '%1': a precondition holds either \"exists\" (a "
                                          "boolean) or \"updateTime\" (a timestamp)")
                               .arg(at));
        // exists, true or false, becomes mustExist; otherwise the parsed update time becomes
        // mustHaveUpdateTime.
        if (exists.isBool())
            write->mustExist = exists.toBool();
        else
            write->mustHaveUpdateTime = CloudTime::parse(updateTime.toString());
    }
    return std::nullopt;
}

std::optional<SimResponse> FirestoreRouter::readTransforms(const QJsonValue &value, const QString &where,
                                                           FirestoreStore::Write *write) const
{
    using Kind = FirestoreStore::FieldTransform::Kind;
    // An absent list means no transforms; a present one must be an array.
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isArray())
        return invalid(
            QStringLiteral("Invalid value at '%1': a list of field transforms is expected").arg(where));
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString at = QStringLiteral("%1[%2]").arg(where).arg(i);
        const QJsonObject object = list.at(i).toObject();
        QString problem;
        const QStringList kinds = {QStringLiteral("setToServerValue"),
                                   QStringLiteral("increment"),
                                   QStringLiteral("maximum"),
                                   QStringLiteral("minimum"),
                                   QStringLiteral("appendMissingElements"),
                                   QStringLiteral("removeAllFromArray")};
        if (!onlyKeys(object, QStringList{QStringLiteral("fieldPath")} + kinds, at, &problem))
            return invalid(problem);
        // After onlyKeys() has ruled out unknown keys, exactly two remain: the fieldPath text and
        // one kind.
        if (object.size() != 2 || !object.value(QStringLiteral("fieldPath")).isString())
            return invalid(
                QStringLiteral("Invalid value at '%1': a field transform holds \"fieldPath\" and exactly "
                               "one of %2")
                    .arg(at, kinds.join(QStringLiteral(", "))));
        FirestoreStore::FieldTransform transform;
        const std::optional<QStringList> path =
            FieldPath::parse(object.value(QStringLiteral("fieldPath")).toString(), &problem);
        if (!path)
            return invalid(problem);
        transform.path = *path;
        QString kind;
        // The kind is whichever key is not fieldPath; the size check above ensures there is
        // exactly one.
        for (const QString &key : object.keys()) {
            if (key != QLatin1String("fieldPath"))
                kind = key;
        }
        const QJsonValue operand = object.value(kind);
        if (kind == QLatin1String("setToServerValue")) {
            if (operand.toString() != QLatin1String("REQUEST_TIME"))
                return invalid(
                    QStringLiteral("Invalid value at '%1.setToServerValue': only \"REQUEST_TIME\" exists")
                        .arg(at));
            transform.kind = Kind::requestTime;
        } else if (kind == QLatin1String("increment") || kind == QLatin1String("maximum") ||
                   kind == QLatin1String("minimum")) {
            // The operand must be a valid value and a number: {"integerValue": "5"} passes,
            // {"stringValue": "5"} does not.
            if (!FirestoreValue::validate(operand, at + QLatin1Char('.') + kind, &problem))
                return invalid(problem);
            if (!FirestoreValue::isNumber(operand.toObject()))
                return invalid(QStringLiteral("Invalid value at '%1.%2': an integerValue or a doubleValue is "
                                              "expected")
                                   .arg(at, kind));
            transform.kind = kind == QLatin1String("increment") ? Kind::increment
                             : kind == QLatin1String("maximum") ? Kind::maximum
                                                                : Kind::minimum;
            transform.operand = FirestoreValue::normalized(operand.toObject());
        } else {
            // Array transforms read {"values": [...]}. A missing list gives no elements, and each
            // element is checked and normalised.
            const QJsonObject array = operand.toObject();
            if (!onlyKeys(array, {QStringLiteral("values")}, at + QLatin1Char('.') + kind, &problem))
                return invalid(problem);
            for (const QJsonValue &element : array.value(QStringLiteral("values")).toArray()) {
                if (!FirestoreValue::validate(element, at + QLatin1Char('.') + kind, &problem))
                    return invalid(problem);
                transform.elements.append(FirestoreValue::normalized(element.toObject()));
            }
            transform.kind = kind == QLatin1String("appendMissingElements") ? Kind::appendMissingElements
                                                                            : Kind::removeAllFromArray;
        }
        write->transforms.append(transform);
    }
    return std::nullopt;
}

SimResponse FirestoreRouter::beginTransaction(const Call &call)
{
    QString problem;
    if (!onlyKeys(call.body, {QStringLiteral("options")}, QStringLiteral("beginTransaction"), &problem))
        return invalid(problem);
    // Only whether readOnly is present reaches the store, so no options, {} and {"readWrite": {}}
    // all pass false.
    const QJsonObject options = call.body.value(QStringLiteral("options")).toObject();
    if (!onlyKeys(options, {QStringLiteral("readOnly"), QStringLiteral("readWrite")},
                  QStringLiteral("options"), &problem))
        return invalid(problem);
    // {"readOnly": {}, "readWrite": {}} is refused, since at most one mode may be given.
    if (options.size() > 1)
        return invalid(QStringLiteral("Invalid value at 'options': either \"readOnly\" or \"readWrite\""));
    const QString id = m_store.beginTransaction(options.contains(QStringLiteral("readOnly")));
    return CloudAnswer::json(200, QJsonObject{{QStringLiteral("transaction"), id}});
}

SimResponse FirestoreRouter::rollback(const Call &call)
{
    QString problem;
    if (!onlyKeys(call.body, {QStringLiteral("transaction")}, QStringLiteral("rollback"), &problem))
        return invalid(problem);
    // A missing transaction reads as an empty id. Anything the store does not roll back is
    // answered 400 with the service's expiry message.
    if (!m_store.rollback(call.body.value(QStringLiteral("transaction")).toString()))
        return invalid(QStringLiteral("The referenced transaction has expired or is no longer valid."));
    return CloudAnswer::json(200, QJsonObject());
}

SimResponse FirestoreRouter::batchGet(const Call &call)
{
    QString problem;
    if (!onlyKeys(call.body,
                  {QStringLiteral("documents"), QStringLiteral("mask"), QStringLiteral("transaction")},
                  QStringLiteral("batchGet"), &problem))
        return invalid(problem);
    const QJsonValue transaction = call.body.value(QStringLiteral("transaction"));
    if (!transaction.isUndefined()) {
        // An unknown transaction refuses the whole read before any document is looked up.
        if (std::optional<SimResponse> refused = checkTransaction(transaction.toString()))
            return *refused;
    }
    std::optional<QList<QStringList>> mask;
    if (call.body.contains(QStringLiteral("mask"))) {
        mask.emplace();
        // Only mask.fieldPaths is read. A "mask" holding no paths gives an empty mask, and the
        // documents then come back with no fields.
        for (const QJsonValue &text : call.body.value(QStringLiteral("mask"))[u"fieldPaths"].toArray()) {
            const std::optional<QStringList> fieldPath = FieldPath::parse(text.toString(), &problem);
            if (!fieldPath)
                return invalid(problem);
            mask->append(*fieldPath);
        }
    }
    const QJsonArray names = call.body.value(QStringLiteral("documents")).toArray();
    QList<QString> paths;
    // All names are resolved first, so one bad name refuses the request before any read is noted.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const std::optional<QString> path =
            pathOfName(call, names.at(i), QStringLiteral("documents[%1]").arg(i), &problem);
        if (!path)
            return invalid(problem);
        paths.append(*path);
    }
    // One read time is shared by every entry of the answer.
    const QString readTime = CloudTime::now().toText();
    QJsonArray answer;
    for (const QString &path : std::as_const(paths)) {
        if (!transaction.isUndefined())
            m_store.noteRead(transaction.toString(), path);
        const std::optional<FirestoreStore::Document> document = m_store.document(path);
        // Entries follow the request order, one per name, so a repeated name is answered twice. A
        // missing document is reported by its full name under "missing".
        answer.append(document ? QJsonObject{{QStringLiteral("found"), documentJson(call, *document, mask)},
                                             {QStringLiteral("readTime"), readTime}}
                               : QJsonObject{{QStringLiteral("missing"), nameOf(call, path)},
                                             {QStringLiteral("readTime"), readTime}});
    }
    return CloudAnswer::json(200, answer);
}

SimResponse FirestoreRouter::runQuery(const Call &call)
{
    QString problem;
    if (!onlyKeys(call.body, {QStringLiteral("structuredQuery"), QStringLiteral("transaction")},
                  QStringLiteral("runQuery"), &problem))
        return invalid(problem +
                       QStringLiteral(" (practice-sim also leaves out newTransaction and readTime)"));
    const QJsonValue transaction = call.body.value(QStringLiteral("transaction"));
    if (!transaction.isUndefined()) {
        if (std::optional<SimResponse> refused = checkTransaction(transaction.toString()))
            return *refused;
    }
    const QJsonObject query = call.body.value(QStringLiteral("structuredQuery")).toObject();
    const QStringList supported = {QStringLiteral("from"), QStringLiteral("orderBy"), QStringLiteral("limit"),
                                   QStringLiteral("offset")};
    // Any other key, such as "where" or "select", refuses the query rather than being ignored.
    for (const QString &key : query.keys()) {
        if (!supported.contains(key))
            return invalid(
                QStringLiteral("structuredQuery.%1 is not supported by practice-sim (it supports %2)")
                    .arg(key, supported.join(QStringLiteral(", "))));
    }
    const QJsonArray from = query.value(QStringLiteral("from")).toArray();
    const QJsonObject selector = from.at(0).toObject();
    // There must be exactly one selector, holding a valid collectionId text and an optional
    // boolean allDescendants. problem is only set by onlyKeys(), so every other failure gets the
    // generic message.
    if (from.size() != 1 ||
        !onlyKeys(selector, {QStringLiteral("collectionId"), QStringLiteral("allDescendants")},
                  QStringLiteral("structuredQuery.from[0]"), &problem) ||
        !selector.value(QStringLiteral("collectionId")).isString() ||
        !isValidId(selector.value(QStringLiteral("collectionId")).toString()) ||
        !(selector.value(QStringLiteral("allDescendants")).isUndefined() ||
          selector.value(QStringLiteral("allDescendants")).isBool()))
        return invalid(problem.isEmpty()
                           ? QStringLiteral("Invalid value at 'structuredQuery.from': exactly one "
                                            "{\"collectionId\": text, \"allDescendants\": boolean}")
                           : problem);

    struct Order
    {
        QStringList path; // empty: the document name
        bool descending = false;
    };
    QList<Order> orders;
    const QJsonArray orderBy = query.value(QStringLiteral("orderBy")).toArray();
    for (qsizetype i = 0; i < orderBy.size(); ++i) {
        const QString at = QStringLiteral("structuredQuery.orderBy[%1]").arg(i);
        const QJsonObject entry = orderBy.at(i).toObject();
        if (!onlyKeys(entry, {QStringLiteral("field"), QStringLiteral("direction")}, at, &problem) ||
            !onlyKeys(entry.value(QStringLiteral("field")).toObject(), {QStringLiteral("fieldPath")},
                      at + QStringLiteral(".field"), &problem))
            return invalid(problem);
        const QString direction =
            entry.value(QStringLiteral("direction")).toString(QStringLiteral("ASCENDING"));
        // DIRECTION_UNSPECIFIED is accepted and sorts ascending, since only "DESCENDING" sets
        // descending.
        if (direction != QLatin1String("ASCENDING") && direction != QLatin1String("DESCENDING") &&
            direction != QLatin1String("DIRECTION_UNSPECIFIED"))
            return invalid(
                QStringLiteral("Invalid value at '%1.direction': \"ASCENDING\" or \"DESCENDING\"").arg(at));
        const std::optional<QStringList> path =
            FieldPath::parse(entry.value(QStringLiteral("field"))[u"fieldPath"].toString(), &problem);
        if (!path)
            return invalid(problem);
        // Ordering on __name__ is stored as an empty path, the same form as the name tie-break
        // added below.
        const bool byName = *path == QStringList{QStringLiteral("__name__")};
        orders.append(Order{byName ? QStringList() : *path, direction == QLatin1String("DESCENDING")});
    }
    const auto count = [&](const QString &key, qint64 *value) {
        // Int32Value travels as a bare number; a decimal text is read too, as the service does.
        const QJsonValue given = query.value(key);
        if (given.isUndefined())
            return true;
        // 10 reads as 10. 2.5 fails the whole-number test, and its toString() is empty, so the
        // text reading fails too. "10" is read as text. Negative values and values above the
        // 32-bit maximum are refused.
        bool ok = given.isDouble() && given.toDouble() == std::floor(given.toDouble());
        *value = ok ? given.toInteger() : given.toString().toLongLong(&ok);
        return ok && *value >= 0 && *value <= std::numeric_limits<qint32>::max();
    };
    // A limit of -1 stands for no limit.
    qint64 limit = -1;
    qint64 offset = 0;
    if (!count(QStringLiteral("limit"), &limit) || !count(QStringLiteral("offset"), &offset))
        return invalid(
            QStringLiteral("Invalid value at 'structuredQuery.limit' or 'offset': a whole number from 0"));

    // The store is given the parent path (empty at the root), the collection id, and the
    // allDescendants flag, which is false when absent.
    QList<FirestoreStore::Document> documents = m_store.collection(
        call.path.join(QLatin1Char('/')), selector.value(QStringLiteral("collectionId")).toString(),
        selector.value(QStringLiteral("allDescendants")).toBool());
    // Ordering on a field leaves out the documents that do not have it.
    documents.removeIf([&](const FirestoreStore::Document &document) {
        // Dropping these documents first lets the sort below dereference valueAt() for every
        // ordered field.
        return std::any_of(orders.cbegin(), orders.cend(), [&](const Order &order) {
            return !order.path.isEmpty() && !FieldPath::valueAt(document.fields, order.path);
        });
    });
    // Ties are broken by name, in the direction of the last ordering.
    const bool nameDescending = !orders.isEmpty() && orders.last().descending;
    // orderBy score DESCENDING becomes score descending, then name descending. With no orderBy the
    // documents sort by name ascending, and an explicit __name__ in last place adds nothing.
    if (orders.isEmpty() || !orders.last().path.isEmpty())
        orders.append(Order{{}, nameDescending});
    // The first ordering that tells two documents apart decides, with the result reversed for a
    // descending one.
    std::stable_sort(documents.begin(), documents.end(),
                     [&](const FirestoreStore::Document &a, const FirestoreStore::Document &b) {
                         for (const Order &order : std::as_const(orders)) {
                             const int c =
                                 order.path.isEmpty()
                                     ? compareNames(a.path, b.path)
                                     : FirestoreValue::compare(*FieldPath::valueAt(a.fields, order.path),
                                                               *FieldPath::valueAt(b.fields, order.path));
                             if (c != 0)
                                 return order.descending ? c > 0 : c < 0;
                         }
                         return false;
                     });
    // Offset comes before limit: with 5 documents, offset 2 and limit 2 keep the third and fourth.
    // An offset of 7 leaves none, and so does a limit of 0.
    documents = documents.mid(std::min<qsizetype>(offset, documents.size()), limit < 0 ? -1 : limit);

    const QString readTime = CloudTime::now().toText();
    QJsonArray answer;
    for (const FirestoreStore::Document &document : std::as_const(documents)) {
        // Only the documents returned are noted as read in the transaction, not those skipped by
        // offset or limit.
        if (!transaction.isUndefined())
            m_store.noteRead(transaction.toString(), document.path);
        answer.append(QJsonObject{{QStringLiteral("document"), documentJson(call, document)},
                                  {QStringLiteral("readTime"), readTime}});
    }
    // An empty result is still one element, carrying only the read time.
    if (answer.isEmpty())
        answer.append(QJsonObject{{QStringLiteral("readTime"), readTime}});
    return CloudAnswer::json(200, answer);
}

std::optional<QString> FirestoreRouter::pathOfName(const Call &call, const QJsonValue &name,
                                                   const QString &where, QString *problem) const
{
    // Names must begin with this request's own project and database, e.g.
    // projects/P/databases/(default)/documents/.
    const QString prefix = rootName(call) + QLatin1Char('/');
    const QString text = name.toString();
    if (!name.isString() || !text.startsWith(prefix)) {
        *problem = QStringLiteral("Invalid value at '%1': a document name \"%2…\" is expected, got \"%3\"")
                       .arg(where, prefix, text);
        return std::nullopt;
    }
    const QString path = text.mid(prefix.size());
    const QStringList segments = path.split(QLatin1Char('/'));
    // The rest must be collection/id pairs of valid ids: "users/u1" passes, but "users" and
    // "users//u1" do not.
    if (segments.size() % 2 != 0 || !std::all_of(segments.cbegin(), segments.cend(), isValidId)) {
        *problem =
            QStringLiteral("Invalid value at '%1': \"%2\" does not name a document (collection/id pairs)")
                .arg(where, text);
        return std::nullopt;
    }
    return path;
}

std::optional<SimResponse> FirestoreRouter::checkTransaction(const QString &transaction) const
{
    // Only whether the store still holds the id is checked here; nothing is recorded.
    if (m_store.hasTransaction(transaction))
        return std::nullopt;
    return invalid(QStringLiteral("The referenced transaction has expired or is no longer valid."));
}

QString FirestoreRouter::rootName(const Call &call)
{
    return QStringLiteral("projects/%1/databases/%2/documents").arg(call.project, call.database);
}

QString FirestoreRouter::nameOf(const Call &call, const QString &path)
{
    return rootName(call) + QLatin1Char('/') + path;
}

QJsonObject FirestoreRouter::documentJson(const Call &call, const FirestoreStore::Document &document,
                                          const std::optional<QList<QStringList>> &mask)
{
    QJsonObject fields = document.fields;
    if (mask) {
        // With a mask, fields are rebuilt from the named paths only. A path the document lacks is
        // skipped, and a nested path brings back its enclosing maps holding just the masked part.
        fields = {};
        for (const QStringList &path : *mask) {
            if (const std::optional<QJsonObject> value = FieldPath::valueAt(document.fields, path))
                FieldPath::setAt(fields, path, *value);
        }
    }
    QJsonObject json{{QStringLiteral("name"), nameOf(call, document.path)},
                     {QStringLiteral("createTime"), document.createTime.toText()},
                     {QStringLiteral("updateTime"), document.updateTime.toText()}};
    // An empty map is left out, as the service leaves it out.
    if (!fields.isEmpty())
        json.insert(QStringLiteral("fields"), fields);
    return json;
}

SimResponse FirestoreRouter::failure(const Call &call, const FirestoreStore::Failure &failure)
{
    QString message = failure.message;
    // A store message naming users/u1 is rewritten to name
    // projects/P/databases/(default)/documents/users/u1.
    if (!failure.path.isEmpty())
        message.replace(failure.path, nameOf(call, failure.path));
    return CloudAnswer::rpcError(failure.status, failure.statusName, message);
}

SimResponse FirestoreRouter::invalid(const QString &message)
{
    return CloudAnswer::rpcError(400, QStringLiteral("INVALID_ARGUMENT"), message);
}
