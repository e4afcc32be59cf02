/*
 * Maps the gateway object. Name is required; version and battery are read as nullable.
 */
#include "features/gateway/domain/models/gateway_node_model.h"

#include "core/utils/json_reader.h"
#include "features/gateway/domain/models/json_value_of.h"

GatewayNodeModel GatewayNodeModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("GatewayNodeModel"));
    return {
        .name = reader.requireString(QStringLiteral("name")),
        .version = reader.nullableString(QStringLiteral("version")),
        .batteryPercent = reader.nullableInt(QStringLiteral("batteryPercent")),
    };
}

QJsonObject GatewayNodeModel::toJson() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("version"), jsonValueOf(version)},
        {QStringLiteral("batteryPercent"), jsonValueOf(batteryPercent)},
    };
}
