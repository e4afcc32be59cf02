/*
 * Holds the gateway node and its optional camera. In toString the node's text form is nested,
 * followed by the camera's, or null when no camera is attached.
 */
#include "features/gateway/domain/entities/gateway_info_entity.h"

#include "features/gateway/domain/entities/diagnostic_text.h"

GatewayInfoEntity::GatewayInfoEntity(GatewayNodeEntity gateway, std::optional<CameraInfoEntity> camera)
    : m_gateway(std::move(gateway))
    , m_camera(std::move(camera))
{}

QString GatewayInfoEntity::toString() const
{
    return QStringLiteral("GatewayInfoEntity(gateway: %1, camera: %2)")
        .arg(m_gateway.toString(), DiagnosticText::ofRecord(m_camera));
}
