/*
 * Converts the two-name request body between JSON and the struct, with a text form for logs.
 */
#include "features/api_server/domain/models/patient_name_request_model.h"

#include "core/utils/json_reader.h"

PatientNameRequestModel PatientNameRequestModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("PatientNameRequestModel"));
    // firstName is read before lastName, so when both are missing the firstName read fails first.
    return {
        .firstName = reader.requireString(QStringLiteral("firstName")),
        .lastName = reader.requireString(QStringLiteral("lastName")),
    };
}

QJsonObject PatientNameRequestModel::toJson() const
{
    // Only the two names are written, matching the request body's fixed shape.
    return {{QStringLiteral("firstName"), firstName}, {QStringLiteral("lastName"), lastName}};
}

QString PatientNameRequestModel::toString() const
{
    return QStringLiteral("PatientNameRequestModel(firstName: %1, lastName: %2)").arg(firstName, lastName);
}
