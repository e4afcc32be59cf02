/*
 * Maps the camera object. Both of its fields are optional, and the capabilities are parsed only
 * when the object is there.
 */
#include "features/gateway/domain/models/camera_info_model.h"

#include "core/utils/json_reader.h"
#include "features/gateway/domain/models/json_value_of.h"

CameraInfoModel CameraInfoModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("CameraInfoModel"));
    // A missing capabilities object leaves the field none. A present one goes whole to
    // CameraCapabilitiesModel::fromJson, which reads its keys.
    const std::optional<QJsonObject> capabilities = reader.optionalObject(QStringLiteral("capabilities"));
    return {
        .name = reader.nullableString(QStringLiteral("name")),
        .capabilities =
            capabilities ? std::optional(CameraCapabilitiesModel::fromJson(*capabilities)) : std::nullopt,
    };
}

QJsonObject CameraInfoModel::toJson() const
{
    return {
        {QStringLiteral("name"), jsonValueOf(name)},
        {QStringLiteral("capabilities"), capabilities ? QJsonValue(capabilities->toJson()) : QJsonValue()},
    };
}
