/*
 * Turns the gateway's self-description into its wire object and a debug string; an unknown version
 * or battery level goes through OptionalJson on both.
 */
#include "gateway_node.h"

#include "optional_json.h"

QJsonObject GatewayNode::toWire() const
{
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("version"), OptionalJson::toJson(version)},
        {QStringLiteral("batteryPercent"), OptionalJson::toJson(batteryPercent)},
    };
}

QString GatewayNode::toString() const
{
    return QStringLiteral("GatewayNode(name=%1, version=%2, batteryPercent=%3)")
        .arg(name, OptionalJson::toText(version), OptionalJson::toText(batteryPercent));
}
