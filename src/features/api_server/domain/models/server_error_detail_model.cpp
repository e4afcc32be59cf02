/*
 * Converts the inner error object between JSON and the struct, with a text form for logs.
 */
#include "features/api_server/domain/models/server_error_detail_model.h"

#include "core/utils/json_reader.h"

ServerErrorDetailModel ServerErrorDetailModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("ServerErrorDetailModel"));
    // Both keys are required; code is read first, so its failure is the one raised when both are
    // missing.
    return {
        .code = reader.requireString(QStringLiteral("code")),
        .message = reader.requireString(QStringLiteral("message")),
    };
}

QJsonObject ServerErrorDetailModel::toJson() const
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
}

QString ServerErrorDetailModel::toString() const
{
    return QStringLiteral("ServerErrorDetailModel(code: %1, message: %2)").arg(code, message);
}
