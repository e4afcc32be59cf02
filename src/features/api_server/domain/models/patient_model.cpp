/*
 * Converts a patient between its JSON object and the struct, with a text form for logs; all four
 * keys are required on reading and always written back.
 */
#include "features/api_server/domain/models/patient_model.h"

#include "core/utils/json_reader.h"

PatientModel PatientModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("PatientModel"));
    // Braced initialisers run left to right, so the reads go id, firstName, lastName,
    // lastModifiedDate, and the first failing one ends the parse.
    return {
        .id = reader.requireString(QStringLiteral("id")),
        .firstName = reader.requireString(QStringLiteral("firstName")),
        .lastName = reader.requireString(QStringLiteral("lastName")),
        .lastModifiedDate = reader.requireString(QStringLiteral("lastModifiedDate")),
    };
}

QJsonObject PatientModel::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("firstName"), firstName},
        {QStringLiteral("lastName"), lastName},
        {QStringLiteral("lastModifiedDate"), lastModifiedDate},
    };
}

QString PatientModel::toString() const
{
    // lastModifiedDate is shown as received, without parsing.
    return QStringLiteral("PatientModel(id: %1, firstName: %2, lastName: %3, lastModifiedDate: %4)")
        .arg(id, firstName, lastName, lastModifiedDate);
}
