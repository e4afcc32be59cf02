#pragma once

#include "features/gateway/domain/entities/camera_info_entity.h"
#include "features/gateway/domain/entities/gateway_node_entity.h"

#include <QString>

#include <optional>

// The gateway's description: the device and, when one is attached, its camera.
class GatewayInfoEntity
{
public:
    GatewayInfoEntity(GatewayNodeEntity gateway, std::optional<CameraInfoEntity> camera);

    const GatewayNodeEntity &gateway() const { return m_gateway; }
    // None when no camera is attached.
    const std::optional<CameraInfoEntity> &camera() const { return m_camera; }

    bool operator==(const GatewayInfoEntity &) const = default;
    // "GatewayInfoEntity(gateway: GatewayNodeEntity(…), camera: …)"
    QString toString() const;

private:
    GatewayNodeEntity m_gateway;
    std::optional<CameraInfoEntity> m_camera;
};
