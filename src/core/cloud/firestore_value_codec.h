#pragma once

#include <QJsonObject>
#include <QVariant>
#include <QVariantMap>

// Converts between Qt values and the document database's typed JSON values:
// text ↔ stringValue, bool ↔ booleanValue, integers ↔ integerValue (decimal text), double ↔
// doubleValue, QDateTime ↔ timestampValue (RFC 3339, UTC, "Z"), QVariantMap ↔ mapValue,
// QVariantList and QStringList ↔ arrayValue, QByteArray ↔ bytesValue (base64), an invalid or
// null-pointer variant ↔ nullValue. Reading gives qint64 for integers, a UTC QDateTime for
// timestamps and an invalid QVariant for null; references and geo points are read as their text
// and as a map of "latitude" and "longitude".
class FirestoreValueCodec
{
public:
    // Throws ArgumentError for a type it cannot write.
    static QJsonObject encode(const QVariant &value);
    static QVariant decode(const QJsonObject &value);

    static QJsonObject encodeFields(const QVariantMap &fields);
    static QVariantMap decodeFields(const QJsonObject &fields);

    // "2024-03-05T08:09:10.123Z"
    static QString timestampText(const QDateTime &time);
    // Any RFC 3339 text; fractions beyond milliseconds are dropped. Invalid when unreadable.
    static QDateTime parseTimestamp(const QString &text);
};
