/*
 * Converts an error answer between JSON and the struct by wrapping the detail model under the key
 * error.
 */
#include "features/api_server/domain/models/server_error_model.h"

#include "core/utils/json_reader.h"

ServerErrorModel ServerErrorModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("ServerErrorModel"));
    // The nested error object is required; its code and message are then read by
    // ServerErrorDetailModel.
    return {.error = ServerErrorDetailModel::fromJson(reader.requireObject(QStringLiteral("error")))};
}

QJsonObject ServerErrorModel::toJson() const
{
    return {{QStringLiteral("error"), error.toJson()}};
}

QString ServerErrorModel::toString() const
{
    return QStringLiteral("ServerErrorModel(error: %1)").arg(error.toString());
}
