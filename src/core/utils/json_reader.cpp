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
    const QJsonValue value = m_object.value(key);
    if (!value.isString())
        failKind(quoted(key), QStringLiteral("a string"), value);
    return value.toString();
}

qint64 JsonReader::requireInt(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    if (!value.isDouble())
        failKind(quoted(key), QStringLiteral("a number"), value);
    // Qt keeps integral numbers as 64-bit integers; going through double would lose digits
    // beyond 2^53.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    if (const qint64 whole = value.toInteger(notWhole); whole != notWhole)
        return whole;
    const double truncated = std::trunc(value.toDouble());
    // 2^63 is exactly representable; anything from there on has no qint64.
    if (!std::isfinite(truncated) || truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0)
        fail(quoted(key), QStringLiteral("a number within the 64-bit integer range"),
             QString::number(value.toDouble()));
    return static_cast<qint64>(truncated);
}

QJsonObject JsonReader::requireObject(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    if (!value.isObject())
        failKind(quoted(key), QStringLiteral("an object"), value);
    return value.toObject();
}

QJsonArray JsonReader::requireArray(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    if (!value.isArray())
        failKind(quoted(key), QStringLiteral("an array"), value);
    return value.toArray();
}

QList<QJsonObject> JsonReader::requireObjectList(const QString &key) const
{
    const QJsonArray array = requireArray(key);
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        const QJsonValue element = array.at(index);
        if (!element.isObject())
            failKind(quoted(key) + QStringLiteral("[%1]").arg(index), QStringLiteral("an object"), element);
        objects.append(element.toObject());
    }
    return objects;
}

QString JsonReader::optionalString(const QString &key) const
{
    return nullableString(key).value_or(QString());
}

std::optional<QString> JsonReader::nullableString(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    if (isAbsentOrNull(value))
        return std::nullopt;
    if (!value.isString())
        failKind(quoted(key), QStringLiteral("a string"), value);
    return value.toString();
}

std::optional<QJsonObject> JsonReader::optionalObject(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    if (isAbsentOrNull(value))
        return std::nullopt;
    if (!value.isObject())
        failKind(quoted(key), QStringLiteral("an object"), value);
    return value.toObject();
}

void JsonReader::failKind(const QString &subject, const QString &expected, const QJsonValue &value) const
{
    fail(subject, expected, value.isUndefined() ? QStringLiteral("missing") : jsonKindName(value));
}

void JsonReader::fail(const QString &subject, const QString &expected, const QString &found) const
{
    const QString prefix = m_recordName.isEmpty() ? QString() : m_recordName + QStringLiteral(": ");
    throw JsonTypeError(QStringLiteral("%1%2 must be %3 but was %4").arg(prefix, subject, expected, found));
}
