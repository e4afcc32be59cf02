/*
 * Maps the body of "gateway/info": the gateway object is required and the camera object optional.
 */
#include "features/gateway/domain/models/gateway_info_model.h"

#include "core/utils/json_reader.h"

GatewayInfoModel GatewayInfoModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("GatewayInfoModel"));
    // The camera is parsed only when its object is there; otherwise the field stays none.
    const std::optional<QJsonObject> camera = reader.optionalObject(QStringLiteral("camera"));
    return {
        .gateway = GatewayNodeModel::fromJson(reader.requireObject(QStringLiteral("gateway"))),
        .camera = camera ? std::optional(CameraInfoModel::fromJson(*camera)) : std::nullopt,
    };
}

QJsonObject GatewayInfoModel::toJson() const
{
    return {
        {QStringLiteral("gateway"), gateway.toJson()},
        {QStringLiteral("camera"), camera ? QJsonValue(camera->toJson()) : QJsonValue()},
    };
}
