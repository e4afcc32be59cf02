#pragma once

#include "features/api_server/domain/models/patient_model.h"

#include <QList>

// Answer of the patient list.
struct PatientsResponseModel
{
    QList<PatientModel> patients;

    // All or nothing: one malformed patient fails the whole answer.
    static PatientsResponseModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const PatientsResponseModel &) const = default;
    QString toString() const;
};
