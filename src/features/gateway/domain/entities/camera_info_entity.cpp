/*
 * Holds the attached camera's optional name and capabilities. In toString, a missing name or
 * missing capabilities shows as null; otherwise the capabilities' own text form is nested.
 */
#include "features/gateway/domain/entities/camera_info_entity.h"

#include "features/gateway/domain/entities/diagnostic_text.h"

CameraInfoEntity::CameraInfoEntity(std::optional<QString> name,
                                   std::optional<CameraCapabilitiesEntity> capabilities)
    : m_name(std::move(name))
    , m_capabilities(std::move(capabilities))
{}

QString CameraInfoEntity::toString() const
{
    return QStringLiteral("CameraInfoEntity(name: %1, capabilities: %2)")
        .arg(DiagnosticText::of(m_name), DiagnosticText::ofRecord(m_capabilities));
}
