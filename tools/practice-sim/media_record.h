#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One stored picture of a patient.
struct MediaRecord
{
    QString id;         // the file name the client uploaded, made unique within the patient
    QString storedName; // its file on disk; never derived from anything a client sent
    QString mimeType;
    qint64 size = 0;
    QDateTime mediaDate;

    // The wire record: "id", "mimeType", "size", "mediaDate".
    QJsonObject toWire() const;

    QJsonObject toStorage() const;
    static std::optional<MediaRecord> fromStorage(const QJsonObject &object);
};
