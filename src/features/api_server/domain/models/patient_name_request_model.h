#pragma once

#include <QJsonObject>
#include <QString>

// Body of a patient creation or update: exactly the two names, nothing else.
struct PatientNameRequestModel
{
    QString firstName;
    QString lastName;

    static PatientNameRequestModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const PatientNameRequestModel &) const = default;
    QString toString() const;
};
