/*
 * Reads typed fields from one JSON object and throws a JsonTypeError on any mismatch. Each getter
 * passes a kind test (a QJsonValue member pointer) and that kind's name to require or nullable.
 * Lists check every element with requireElements before they are built, and integers go through
 * wholeNumber. Every failure ends in fail, which builds the text "<record>: "<key>" must be <kind>
 * but was <found>".
 */
#include "core/utils/json_reader.h"

#include "core/utils/json_type_error.h"
#include "core/utils/json_utils.h"

#include <cmath>
#include <limits>

namespace {

QString quoted(const QString &key)
{
    return QLatin1Char('"') + key + QLatin1Char('"');
}

bool isAbsentOrNull(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

} // namespace

JsonReader::JsonReader(const QJsonObject &object, QString recordName)
    : m_object(object)
    , m_recordName(std::move(recordName))
{}

QString JsonReader::requireString(const QString &key) const
{
    return require(key, &QJsonValue::isString, QStringLiteral("a string")).toString();
}

qint64 JsonReader::requireInt(const QString &key) const
{
    // Any number passes the kind test; wholeNumber then truncates it or rejects it as out of
    // range.
    return wholeNumber(key, require(key, &QJsonValue::isDouble, QStringLiteral("a number")));
}

double JsonReader::requireDouble(const QString &key) const
{
    return require(key, &QJsonValue::isDouble, QStringLiteral("a number")).toDouble();
}

bool JsonReader::requireBool(const QString &key) const
{
    return require(key, &QJsonValue::isBool, QStringLiteral("a bool")).toBool();
}

QJsonObject JsonReader::requireObject(const QString &key) const
{
    return require(key, &QJsonValue::isObject, QStringLiteral("an object")).toObject();
}

QJsonArray JsonReader::requireArray(const QString &key) const
{
    return require(key, &QJsonValue::isArray, QStringLiteral("an array")).toArray();
}

QList<QJsonObject> JsonReader::requireObjectList(const QString &key) const
{
    const QJsonArray array = requireArray(key);
    // All elements are checked before any is copied, so a bad element never yields a partial list.
    requireElements(key, array, &QJsonValue::isObject, QStringLiteral("an object"));
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (const QJsonValue &element : array)
        objects.append(element.toObject());
    return objects;
}

QString JsonReader::optionalString(const QString &key) const
{
    // Maps the no-value case of nullableString to an empty text; a wrong kind still throws from
    // there.
    return nullableString(key).value_or(QString());
}

std::optional<QString> JsonReader::nullableString(const QString &key) const
{
    const std::optional<QJsonValue> value = nullable(key, &QJsonValue::isString, QStringLiteral("a string"));
    return value ? std::optional(value->toString()) : std::nullopt;
}

std::optional<qint64> JsonReader::nullableInt(const QString &key) const
{
    const std::optional<QJsonValue> value = nullable(key, &QJsonValue::isDouble, QStringLiteral("a number"));
    return value ? std::optional(wholeNumber(key, *value)) : std::nullopt;
}

std::optional<QJsonObject> JsonReader::optionalObject(const QString &key) const
{
    const std::optional<QJsonValue> value = nullable(key, &QJsonValue::isObject, QStringLiteral("an object"));
    return value ? std::optional(value->toObject()) : std::nullopt;
}

std::optional<QStringList> JsonReader::nullableStringList(const QString &key) const
{
    const std::optional<QJsonValue> value = nullable(key, &QJsonValue::isArray, QStringLiteral("an array"));
    if (!value)
        return std::nullopt;
    const QJsonArray array = value->toArray();
    requireElements(key, array, &QJsonValue::isString, QStringLiteral("a string"));
    QStringList texts;
    texts.reserve(array.size());
    for (const QJsonValue &element : array)
        texts.append(element.toString());
    return texts;
}

QJsonValue JsonReader::require(const QString &key, IsKind isKind, const QString &expected) const
{
    // QJsonObject::value gives Undefined for a missing key. Undefined fails every kind test and is
    // then reported as "missing".
    const QJsonValue value = m_object.value(key);
    // Calls the kind test through the member pointer, for example isString on this value.
    if (!(value.*isKind)())
        failKind(quoted(key), expected, value);
    return value;
}

std::optional<QJsonValue> JsonReader::nullable(const QString &key, IsKind isKind,
                                               const QString &expected) const
{
    // Absent and null both count as no value; only a present value of another kind reaches the
    // failing path of require.
    if (isAbsentOrNull(m_object.value(key)))
        return std::nullopt;
    return require(key, isKind, expected);
}

void JsonReader::requireElements(const QString &key, const QJsonArray &array, IsKind isKind,
                                 const QString &expected) const
{
    for (qsizetype index = 0; index < array.size(); ++index) {
        const QJsonValue element = array.at(index);
        // The subject names the element, for example "tags"[2] for the third one.
        if (!(element.*isKind)())
            failKind(quoted(key) + QStringLiteral("[%1]").arg(index), expected, element);
    }
}

qint64 JsonReader::wholeNumber(const QString &key, const QJsonValue &value) const
{
    // Qt keeps integral numbers as 64-bit integers; going through double would lose digits
    // beyond 2^53.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    // toInteger returns the sentinel for a number that is not integral or does not fit. A genuine
    // minimum qint64 also returns it but still comes out right, because -2^63 passes the double
    // path below unchanged.
    if (const qint64 whole = value.toInteger(notWhole); whole != notWhole)
        return whole;
    // Truncation toward zero: 12.7 gives 12 and -12.7 gives -12. 1e19 fails the range check and is
    // shown as 1e+19.
    const double truncated = std::trunc(value.toDouble());
    // 2^63 is exactly representable; anything from there on has no qint64.
    if (!std::isfinite(truncated) || truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0)
        fail(quoted(key), QStringLiteral("a number within the 64-bit integer range"),
             QString::number(value.toDouble()));
    return static_cast<qint64>(truncated);
}

void JsonReader::failKind(const QString &subject, const QString &expected, const QJsonValue &value) const
{
    // An absent key is reported as "missing"; a present one is reported by its kind, such as null
    // or string.
    fail(subject, expected, value.isUndefined() ? QStringLiteral("missing") : jsonKindName(value));
}

void JsonReader::fail(const QString &subject, const QString &expected, const QString &found) const
{
    // For example, record Patient with key age holding a string gives: Patient: "age" must be a
    // number but was string. An empty record name drops the prefix.
    const QString prefix = m_recordName.isEmpty() ? QString() : m_recordName + QStringLiteral(": ");
    throw JsonTypeError(QStringLiteral("%1%2 must be %3 but was %4").arg(prefix, subject, expected, found));
}
