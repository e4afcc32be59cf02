#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What the gateway says of itself under "gateway" in gateway/info.
struct GatewayNode
{
    QString name;
    std::optional<QString> version; // a development build ends in "-dev"
    // A fraction is sent as it is, so that a client's truncation to a whole number can be tested.
    std::optional<double> batteryPercent;

    // {"name","version","batteryPercent"}, null where unknown.
    QJsonObject toWire() const;
    QString toString() const;
    bool operator==(const GatewayNode &other) const = default;
};
