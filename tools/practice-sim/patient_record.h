#pragma once

#include "media_record.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One patient of a practice, with its pictures.
struct PatientRecord
{
    QString id; // a UUID made here
    QString firstName;
    QString lastName;
    QDateTime lastModifiedDate;
    QString storedName; // folder of its pictures on disk
    QList<MediaRecord> media;

    // The wire record: "id", "firstName", "lastName", "lastModifiedDate".
    QJsonObject toWire() const;

    QJsonObject toStorage() const;
    static std::optional<PatientRecord> fromStorage(const QJsonObject &object);
};
