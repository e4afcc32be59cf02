#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The camera attached to the gateway, as gateway/info describes it under "camera".
struct GatewayCamera
{
    // What the gateway reports about the camera; the client only shows and forwards the flags.
    struct Capabilities
    {
        bool events = true;
        bool uilock = false;
        bool capturetarget = true;
        std::optional<double> batteryPercent;

        bool operator==(const Capabilities &other) const = default;
    };

    std::optional<QString> name; // a camera without a name counts as no camera for the client
    std::optional<Capabilities> capabilities;

    // The camera plugged in when nothing else is asked for.
    static GatewayCamera standard();

    // {"name","capabilities":{"events","uilock","capturetarget","batteryPercent"}}, null where
    // unknown.
    QJsonObject toWire() const;
    QString toString() const;
    bool operator==(const GatewayCamera &other) const = default;
};
