/*
 * Maps Qt values to the database's typed JSON values and back. encode wraps each value in a
 * one-key object that names its kind, and decode reads that key and converts the content. Maps and
 * arrays recurse through the field and list helpers. Integers travel as decimal text, doubles as
 * numbers or special words, timestamps as UTC ISO text with milliseconds, and bytes as base64.
 */
#include "core/cloud/firestore_value_codec.h"

#include "core/utils/argument_error.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// typed("booleanValue", true) gives {"booleanValue": true}.
QJsonObject typed(const char *kind, const QJsonValue &value)
{
    return QJsonObject{{QLatin1String(kind), value}};
}

QJsonValue doubleJson(double value)
{
    // JSON has no words for these; the service writes them as text.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return value;
}

double doubleOf(const QJsonValue &value)
{
    if (!value.isString())
        return value.toDouble();
    const QString text = value.toString();
    if (text == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1String("Infinity"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-Infinity"))
        return -std::numeric_limits<double>::infinity();
    return text.toDouble();
}

qint64 integerOf(const QJsonValue &value)
{
    // Integers arrive as decimal text so that all 64 bits survive; text that cannot be read gives
    // 0.
    return value.isString() ? value.toString().toLongLong() : value.toInteger();
}

QJsonArray encodeList(const QVariantList &values)
{
    QJsonArray encoded;
    for (const QVariant &value : values)
        encoded.append(FirestoreValueCodec::encode(value));
    return encoded;
}

QVariantList decodeList(const QJsonArray &values)
{
    QVariantList decoded;
    // An element that is not an object decodes as an empty object, which gives an invalid
    // QVariant.
    for (const QJsonValue &value : values)
        decoded.append(FirestoreValueCodec::decode(value.toObject()));
    return decoded;
}

} // namespace

QJsonObject FirestoreValueCodec::encode(const QVariant &value)
{
    // An invalid QVariant and a nullptr both become nullValue.
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return typed("nullValue", QJsonValue::Null);
    switch (value.typeId()) {
    case QMetaType::QString:
        return typed("stringValue", value.toString());
    case QMetaType::Bool:
        return typed("booleanValue", value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        // Signed types go through toLongLong, so -5 gives "-5"; the unsigned 64-bit types below
        // use toULongLong, so values above the signed range keep their digits.
        return typed("integerValue", QString::number(value.toLongLong()));
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return typed("integerValue", QString::number(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return typed("doubleValue", doubleJson(value.toDouble()));
    case QMetaType::QDateTime:
        // An invalid date-time is written as null, not as an empty timestamp.
        if (!value.toDateTime().isValid())
            return typed("nullValue", QJsonValue::Null);
        return typed("timestampValue", timestampText(value.toDateTime()));
    case QMetaType::QVariantMap:
        return typed("mapValue", QJsonObject{{QStringLiteral("fields"), encodeFields(value.toMap())}});
    case QMetaType::QVariantList:
    // A QStringList goes through toList, and each element is encoded as a stringValue.
    case QMetaType::QStringList:
        return typed("arrayValue", QJsonObject{{QStringLiteral("values"), encodeList(value.toList())}});
    case QMetaType::QByteArray:
        // Base64 is plain ASCII, so the Latin-1 conversion keeps it unchanged.
        return typed("bytesValue", QString::fromLatin1(value.toByteArray().toBase64()));
    default:
        // Any other type is refused, naming the type.
        throw ArgumentError(QStringLiteral("A document field cannot hold a value of type %1")
                                .arg(QString::fromLatin1(value.typeName())));
    }
}

QVariant FirestoreValueCodec::decode(const QJsonObject &value)
{
    // The kind is the object's first key; an empty object gives an empty kind and falls through to
    // the invalid result at the end.
    const QString kind = value.constBegin() == value.constEnd() ? QString() : value.constBegin().key();
    const QJsonValue content = value.value(kind);
    if (kind == QLatin1String("stringValue"))
        return content.toString();
    if (kind == QLatin1String("booleanValue"))
        return content.toBool();
    if (kind == QLatin1String("integerValue"))
        return integerOf(content);
    if (kind == QLatin1String("doubleValue"))
        return doubleOf(content);
    if (kind == QLatin1String("timestampValue"))
        return parseTimestamp(content.toString());
    if (kind == QLatin1String("mapValue"))
        return decodeFields(content.toObject().value(QStringLiteral("fields")).toObject());
    if (kind == QLatin1String("arrayValue"))
        return decodeList(content.toObject().value(QStringLiteral("values")).toArray());
    if (kind == QLatin1String("bytesValue"))
        return QByteArray::fromBase64(content.toString().toLatin1());
    // References come back as the service's full name; they are not shortened the way document
    // names are.
    if (kind == QLatin1String("referenceValue"))
        return content.toString();
    if (kind == QLatin1String("geoPointValue"))
        return content.toObject().toVariantMap();
    // nullValue and any unknown kind give an invalid QVariant, which encode writes back as
    // nullValue.
    return {};
}

QJsonObject FirestoreValueCodec::encodeFields(const QVariantMap &fields)
{
    QJsonObject encoded;
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
        encoded.insert(field.key(), encode(field.value()));
    return encoded;
}

QVariantMap FirestoreValueCodec::decodeFields(const QJsonObject &fields)
{
    QVariantMap decoded;
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
        decoded.insert(field.key(), decode(field.value().toObject()));
    return decoded;
}

QString FirestoreValueCodec::timestampText(const QDateTime &time)
{
    // The time is converted to UTC first: 12:00:00.5 at +02:00 gives "...T10:00:00.500Z".
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime FirestoreValueCodec::parseTimestamp(const QString &text)
{
    // Qt reads at most milliseconds; the service writes up to nanoseconds.
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    QString trimmed = text.trimmed();
    // Only digits after the third are dropped: ".123456789Z" becomes ".123Z", and shorter
    // fractions are kept.
    trimmed.replace(longFraction, QStringLiteral("\\1"));
    // Text that cannot be read gives an invalid QDateTime.
    return QDateTime::fromString(trimmed, Qt::ISODateWithMs).toUTC();
}
