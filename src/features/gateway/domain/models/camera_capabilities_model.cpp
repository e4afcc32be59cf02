/*
 * Reads and writes the camera's capabilities object. The three flags are read with requireBool and
 * the battery with nullableInt.
 */
#include "features/gateway/domain/models/camera_capabilities_model.h"

#include "core/utils/json_reader.h"
#include "features/gateway/domain/models/json_value_of.h"

CameraCapabilitiesModel CameraCapabilitiesModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("CameraCapabilitiesModel"));
    return {
        .events = reader.requireBool(QStringLiteral("events")),
        .uilock = reader.requireBool(QStringLiteral("uilock")),
        .capturetarget = reader.requireBool(QStringLiteral("capturetarget")),
        .batteryPercent = reader.nullableInt(QStringLiteral("batteryPercent")),
    };
}

QJsonObject CameraCapabilitiesModel::toJson() const
{
    return {
        {QStringLiteral("events"), events},
        {QStringLiteral("uilock"), uilock},
        {QStringLiteral("capturetarget"), capturetarget},
        {QStringLiteral("batteryPercent"), jsonValueOf(batteryPercent)},
    };
}
