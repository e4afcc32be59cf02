/*
 * Converts the health-probe answer between JSON and the struct.
 */
#include "features/api_server/domain/models/status_model.h"

#include "core/utils/json_reader.h"

StatusModel StatusModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("StatusModel"));
    // Any status string is accepted here; checking for ok is left to the caller.
    return {.status = reader.requireString(QStringLiteral("status"))};
}

QJsonObject StatusModel::toJson() const
{
    return {{QStringLiteral("status"), status}};
}

QString StatusModel::toString() const
{
    return QStringLiteral("StatusModel(status: %1)").arg(status);
}
