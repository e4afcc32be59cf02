#pragma once

#include "features/gateway/domain/entities/camera_capabilities_entity.h"

#include <QString>

#include <optional>

// The camera attached to the gateway. A camera without a name is attached but not identified.
class CameraInfoEntity
{
public:
    CameraInfoEntity(std::optional<QString> name, std::optional<CameraCapabilitiesEntity> capabilities);

    const std::optional<QString> &name() const { return m_name; }
    const std::optional<CameraCapabilitiesEntity> &capabilities() const { return m_capabilities; }

    bool operator==(const CameraInfoEntity &) const = default;
    // "CameraInfoEntity(name: …, capabilities: CameraCapabilitiesEntity(…))"
    QString toString() const;

private:
    std::optional<QString> m_name;
    std::optional<CameraCapabilitiesEntity> m_capabilities;
};
