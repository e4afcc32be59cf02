#pragma once

#include <QString>

#include <optional>

// The gateway device itself, as its description names it.
class GatewayNodeEntity
{
public:
    GatewayNodeEntity(QString name, std::optional<QString> version, std::optional<int> batteryPercent);

    const QString &name() const { return m_name; }
    // The gateway's software version text; development builds end in "-dev".
    const std::optional<QString> &version() const { return m_version; }
    std::optional<int> batteryPercent() const { return m_batteryPercent; }

    bool operator==(const GatewayNodeEntity &) const = default;
    // "GatewayNodeEntity(name: …, version: …, batteryPercent: …)"
    QString toString() const;

private:
    QString m_name;
    std::optional<QString> m_version;
    std::optional<int> m_batteryPercent;
};
