/*
 * Holds the gateway's name, optional version and optional battery level. The name is written as it
 * is, so an empty name shows as nothing, while a missing version or battery shows as null.
 */
#include "features/gateway/domain/entities/gateway_node_entity.h"

#include "features/gateway/domain/entities/diagnostic_text.h"

GatewayNodeEntity::GatewayNodeEntity(QString name, std::optional<QString> version,
                                     std::optional<int> batteryPercent)
    : m_name(std::move(name))
    , m_version(std::move(version))
    , m_batteryPercent(batteryPercent)
{}

QString GatewayNodeEntity::toString() const
{
    return QStringLiteral("GatewayNodeEntity(name: %1, version: %2, batteryPercent: %3)")
        .arg(m_name, DiagnosticText::of(m_version), DiagnosticText::of(m_batteryPercent));
}
