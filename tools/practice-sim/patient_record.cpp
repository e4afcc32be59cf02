/*
 * Converts a patient record, with its pictures, to and from JSON. toWire gives the fields a client
 * sees. toStorage adds the folder name and each picture's storage object under "media", and
 * fromStorage rebuilds the record from that form.
 */
#include "patient_record.h"

#include "wire_time.h"

#include <QJsonArray>

QJsonObject PatientRecord::toWire() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("firstName"), firstName},
        {QStringLiteral("lastName"), lastName},
        {QStringLiteral("lastModifiedDate"), wireTimestamp(lastModifiedDate)},
    };
}

QJsonObject PatientRecord::toStorage() const
{
    QJsonObject object = toWire();
    object.insert(QStringLiteral("storedName"), storedName);
    QJsonArray stored;
    for (const MediaRecord &medium : media)
        stored.append(medium.toStorage());
    object.insert(QStringLiteral("media"), stored);
    return object;
}

std::optional<PatientRecord> PatientRecord::fromStorage(const QJsonObject &object)
{
    PatientRecord record;
    record.id = object.value(QStringLiteral("id")).toString();
    record.firstName = object.value(QStringLiteral("firstName")).toString();
    record.lastName = object.value(QStringLiteral("lastName")).toString();
    record.lastModifiedDate = parseWireTimestamp(object.value(QStringLiteral("lastModifiedDate")).toString());
    record.storedName = object.value(QStringLiteral("storedName")).toString();
    // Names may be empty, but the id, the folder and a valid date are required.
    if (record.id.isEmpty() || record.storedName.isEmpty() || !record.lastModifiedDate.isValid())
        return std::nullopt;
    const QJsonArray stored = object.value(QStringLiteral("media")).toArray();
    for (const QJsonValue &value : stored) {
        // One unreadable picture refuses the whole patient, while a missing "media" reads as an
        // empty list and gives no pictures.
        std::optional<MediaRecord> medium = MediaRecord::fromStorage(value.toObject());
        if (!medium)
            return std::nullopt;
        record.media.append(*medium);
    }
    return record;
}
