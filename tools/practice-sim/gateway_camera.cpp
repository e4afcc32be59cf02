/*
 * Builds the camera that gateway/info reports: a standard camera, its wire object and a line of
 * text for the log. Capabilities that are absent go on the wire as null, and so do a missing name
 * and a missing battery level.
 */
#include "gateway_camera.h"

#include "optional_json.h"

GatewayCamera GatewayCamera::standard()
{
    // The standard camera has events and capture target on, UI lock off, and a battery at 64
    // percent. GatewayControl uses it as the starting point when it attaches a camera or fills in
    // missing capabilities.
    return GatewayCamera{QStringLiteral("IOC-2 intra-oral camera"), Capabilities{true, false, true, 64}};
}

QJsonObject GatewayCamera::toWire() const
{
    // The capabilities stay null when the optional is empty, rather than becoming an object of
    // defaults.
    QJsonValue wireCapabilities(QJsonValue::Null);
    if (capabilities)
        wireCapabilities = QJsonObject{
            {QStringLiteral("events"), capabilities->events},
            {QStringLiteral("uilock"), capabilities->uilock},
            {QStringLiteral("capturetarget"), capabilities->capturetarget},
            {QStringLiteral("batteryPercent"), OptionalJson::toJson(capabilities->batteryPercent)},
        };
    return QJsonObject{
        {QStringLiteral("name"), OptionalJson::toJson(name)},
        {QStringLiteral("capabilities"), wireCapabilities},
    };
}

QString GatewayCamera::toString() const
{
    const QString flags =
        capabilities
            ? QStringLiteral("Capabilities(events=%1, uilock=%2, capturetarget=%3, batteryPercent=%4)")
                  .arg(capabilities->events ? u"true" : u"false", capabilities->uilock ? u"true" : u"false",
                       capabilities->capturetarget ? u"true" : u"false",
                       OptionalJson::toText(capabilities->batteryPercent))
            : QStringLiteral("none");
    // GatewayControl writes this text into its log lines after each change to the camera.
    return QStringLiteral("GatewayCamera(name=%1, capabilities=%2)").arg(OptionalJson::toText(name), flags);
}
