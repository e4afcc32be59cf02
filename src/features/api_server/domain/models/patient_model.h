#pragma once

#include <QJsonObject>
#include <QString>

// One patient as the practice server sends it.
struct PatientModel
{
    QString id;
    QString firstName;
    QString lastName;
    // ISO-8601 text, parsed strictly only where the domain record is built.
    QString lastModifiedDate;

    static PatientModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const PatientModel &) const = default;
    QString toString() const;
};
