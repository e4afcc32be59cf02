/*
 * Converts a patient's picture record to and from JSON. toWire gives the fields a client sees,
 * toStorage adds the on-disk name to that same object, and fromStorage reads a stored object back.
 * fromStorage refuses the object when a text field is empty, the size is absent or negative, or
 * the date does not parse.
 */
#include "media_record.h"

#include "wire_time.h"

QJsonObject MediaRecord::toWire() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("mimeType"), mimeType},
        {QStringLiteral("size"), static_cast<double>(size)},
        {QStringLiteral("mediaDate"), wireTimestamp(mediaDate)},
    };
}

QJsonObject MediaRecord::toStorage() const
{
    QJsonObject object = toWire();
    object.insert(QStringLiteral("storedName"), storedName);
    return object;
}

std::optional<MediaRecord> MediaRecord::fromStorage(const QJsonObject &object)
{
    MediaRecord record;
    record.id = object.value(QStringLiteral("id")).toString();
    record.storedName = object.value(QStringLiteral("storedName")).toString();
    record.mimeType = object.value(QStringLiteral("mimeType")).toString();
    // A missing or non-numeric size reads as -1 so that the check below refuses it.
    record.size = static_cast<qint64>(object.value(QStringLiteral("size")).toDouble(-1));
    record.mediaDate = parseWireTimestamp(object.value(QStringLiteral("mediaDate")).toString());
    if (record.id.isEmpty() || record.storedName.isEmpty() || record.mimeType.isEmpty() || record.size < 0 ||
        !record.mediaDate.isValid())
        return std::nullopt;
    return record;
}
