/*
 * Declares the stateless capture service whose only operation is cropping a PNG to a capture area.
 */
#pragma once

#include "features/external_source_capture/domain/services/i_source_capture_service.h"

class SourceCaptureServiceImpl final : public ISourceCaptureService
{
public:
    std::optional<QByteArray> cropToSpecificArea(const QByteArray &png,
                                                 const CaptureAreaEntity &area) const override;
};
