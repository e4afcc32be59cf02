#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The "gateway" object of the gateway's description.
struct GatewayNodeModel
{
    QString name;
    std::optional<QString> version;
    std::optional<qint64> batteryPercent;

    static GatewayNodeModel fromJson(const QJsonObject &json);
    // Same keys; for diagnostics only.
    QJsonObject toJson() const;

    bool operator==(const GatewayNodeModel &) const = default;
};
