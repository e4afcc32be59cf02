/*
 * Handles a control request that replaces every gateway release record with the releases in its
 * body. handle checks the body, queues the removal of each existing record, turns each release
 * into a typed field set through fieldsOf, queues its write and collects any inline scripts. The
 * scripts go to the bucket first, and then all record writes are committed together. Any invalid
 * release refuses the request before anything is written.
 */
#include "ota_release_control.h"

#include "cloud_seeder.h"
#include "control_body.h"
#include "firestore_store.h"
#include "firestore_value.h"
#include "sim_log.h"

#include <QJsonArray>

#include <cmath>
#include <stdexcept>

namespace {
const QString kParent = QStringLiteral("gateway/config");
const QString kCollection = QStringLiteral("ota_releases");
// Keys of a release object that are not fields of the record.
const QString kIdKey = QStringLiteral("id");
const QString kScriptKey = QStringLiteral("script");
} // namespace

OtaReleaseControl::OtaReleaseControl(FirestoreStore &documents, const CloudSeeder &objects, QString bucket)
    : m_documents(documents)
    , m_objects(objects)
    , m_bucket(std::move(bucket))
{}

SimResponse OtaReleaseControl::handle(const SimRequest &request)
{
    const auto body = ControlBody::read(request);
    if (const auto *refusal = std::get_if<SimResponse>(&body))
        return *refusal;
    const QJsonObject object = std::get<QJsonObject>(body);
    // "releases" is the only field the body may carry.
    if (const auto unknown = ControlBody::unknownField(object, {QStringLiteral("releases")}, route))
        return *unknown;
    if (!object.value(QStringLiteral("releases")).isArray())
        return ControlBody::invalid(QStringLiteral("\"releases\" must be a list of release objects"));

    QList<FirestoreStore::Write> writes;
    // Existing records are removed in the same commit, so releases left out of the request
    // disappear.
    for (const FirestoreStore::Document &old : m_documents.collection(kParent, kCollection, false))
        writes.append({.kind = FirestoreStore::Write::Kind::remove, .path = old.path});
    QList<std::pair<QString, QByteArray>> scripts;
    const QJsonArray releases = object.value(QStringLiteral("releases")).toArray();
    for (qsizetype index = 0; index < releases.size(); ++index) {
        // An entry that is not an object reads as an empty object and becomes a record with no
        // fields.
        const QJsonObject release = releases.at(index).toObject();
        // A release without an id is named by its 1-based position, so the third one becomes
        // "release-3".
        const QString id = release.value(kIdKey).toString(QStringLiteral("release-%1").arg(index + 1));
        QString problem;
        const QJsonObject fields = fieldsOf(release, &problem);
        if (!problem.isEmpty())
            return ControlBody::invalid(QStringLiteral("release %1: %2").arg(id, problem));
        writes.append(
            {.path = kParent + QLatin1Char('/') + kCollection + QLatin1Char('/') + id, .fields = fields});
        if (release.contains(kScriptKey)) {
            const QString path = release.value(QStringLiteral("scriptStoragePath")).toString();
            // The script text needs a path to be stored at. "scriptStoragePath" itself also stays
            // a field of the record, since fieldsOf skips only the id and the script.
            if (path.isEmpty() || !release.value(kScriptKey).isString())
                return ControlBody::invalid(QStringLiteral("release %1: a \"script\" text needs a "
                                                           "\"scriptStoragePath\" text")
                                                .arg(id));
            scripts.append({path, release.value(kScriptKey).toString().toUtf8()});
        }
    }
    try {
        // Scripts are written before the commit is attempted, and nothing here removes them when
        // the commit then fails.
        for (const auto &[path, bytes] : std::as_const(scripts))
            m_objects.writeObject(m_bucket, path, bytes);
        const FirestoreStore::CommitResult result = m_documents.commit(writes, {});
        if (result.failure)
            return SimResponse::error(result.failure->status, result.failure->statusName,
                                      result.failure->message);
    } catch (const std::runtime_error &failure) {
        // A runtime_error from either the object writes or the commit becomes a 500 WRITE_FAILED
        // answer.
        return SimResponse::error(500, QStringLiteral("WRITE_FAILED"),
                                  QString::fromStdString(failure.what()));
    }
    logTraffic(QStringLiteral("control: %1 gateway release record(s) published").arg(releases.size()));
    return SimResponse::json(200, QJsonObject{{QStringLiteral("releases"), releases.size()}});
}

QJsonObject OtaReleaseControl::fieldsOf(const QJsonObject &release, QString *problem)
{
    QJsonObject fields;
    for (auto it = release.constBegin(); it != release.constEnd(); ++it) {
        // The id names the document and the script goes to the bucket, so neither is stored as a
        // field.
        if (it.key() == kIdKey || it.key() == kScriptKey)
            continue;
        const QJsonValue value = it.value();
        // Only a text publishedAt becomes a timestamp; any other kind falls through to the general
        // cases below.
        if (it.key() == QLatin1String("publishedAt") && value.isString()) {
            const std::optional<CloudTime> moment = CloudTime::parse(value.toString());
            if (!moment) {
                *problem = QStringLiteral("\"publishedAt\" must be RFC 3339 text");
                return {};
            }
            fields.insert(it.key(), FirestoreValue::timestamp(*moment));
        } else if (value.isString()) {
            fields.insert(it.key(), FirestoreValue::string(value.toString()));
        } else if (value.isNull()) {
            fields.insert(it.key(), FirestoreValue::null());
        } else if (value.isBool()) {
            fields.insert(it.key(), QJsonObject{{QStringLiteral("booleanValue"), value.toBool()}});
        } else if (value.isDouble()) {
            const double number = value.toDouble();
            // Whole numbers are stored as integers and the rest as doubles: 3.0 becomes the
            // integer 3, and 2.5 stays a double.
            fields.insert(it.key(), number == std::floor(number)
                                        ? FirestoreValue::integerValue(static_cast<qint64>(number))
                                        : FirestoreValue::doubleValue(number));
        } else {
            *problem = QStringLiteral("\"%1\" must be a text, a number, a boolean or null").arg(it.key());
            // Arrays and objects end here, and the whole field set is discarded.
            return {};
        }
    }
    return fields;
}
