/*
 * Builds the camera capabilities record and prints it. The three flags are written as true or
 * false. A missing battery level is written as null, so a level of 0 and no level read differently
 * in a log.
 */
#include "features/gateway/domain/entities/camera_capabilities_entity.h"

#include "features/gateway/domain/entities/diagnostic_text.h"

CameraCapabilitiesEntity::CameraCapabilitiesEntity(bool events, bool uilock, bool capturetarget,
                                                   std::optional<int> batteryPercent)
    : m_events(events)
    , m_uilock(uilock)
    , m_capturetarget(capturetarget)
    , m_batteryPercent(batteryPercent)
{}

QString CameraCapabilitiesEntity::toString() const
{
    return QStringLiteral(
               "CameraCapabilitiesEntity(events: %1, uilock: %2, capturetarget: %3, batteryPercent: %4)")
        .arg(DiagnosticText::of(m_events), DiagnosticText::of(m_uilock), DiagnosticText::of(m_capturetarget),
             DiagnosticText::of(m_batteryPercent));
}
