/*
 * Reads and writes the patient list answer under the key patients, with a text form that joins
 * each patient's own text.
 */
#include "features/api_server/domain/models/patients_response_model.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>
#include <QStringList>

PatientsResponseModel PatientsResponseModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("PatientsResponseModel"));
    PatientsResponseModel response;
    // Patients are parsed in order, and the first malformed one stops the loop. The partly filled
    // response is never returned.
    for (const QJsonObject &patient : reader.requireObjectList(QStringLiteral("patients")))
        response.patients.append(PatientModel::fromJson(patient));
    return response;
}

QJsonObject PatientsResponseModel::toJson() const
{
    QJsonArray array;
    for (const PatientModel &patient : patients)
        array.append(patient.toJson());
    return {{QStringLiteral("patients"), array}};
}

QString PatientsResponseModel::toString() const
{
    QStringList texts;
    for (const PatientModel &patient : patients)
        texts.append(patient.toString());
    // Two patients give PatientsResponseModel(patients: [PatientModel(...), PatientModel(...)]);
    // an empty list gives an empty pair of brackets.
    return QStringLiteral("PatientsResponseModel(patients: [%1])").arg(texts.join(QStringLiteral(", ")));
}
