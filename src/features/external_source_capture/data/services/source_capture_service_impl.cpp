/*
 * Crops a captured PNG to a stored area by handing both to CaptureAreaPixels::cropPng, returning
 * none whenever it does.
 */
#include "features/external_source_capture/data/services/source_capture_service_impl.h"

#include "features/external_source_capture/domain/utils/capture_area_pixels.h"

std::optional<QByteArray> SourceCaptureServiceImpl::cropToSpecificArea(const QByteArray &png,
                                                                       const CaptureAreaEntity &area) const
{
    return CaptureAreaPixels::cropPng(png, area);
}
