#pragma once

#include "features/external_source_capture/domain/entities/capture_area_entity.h"

#include <QByteArray>

#include <optional>

// Cuts the stored area out of a captured window.
class ISourceCaptureService
{
public:
    virtual ~ISourceCaptureService() = default;

    // The area's pixels as PNG; none when `png` does not decode. Never empty and never outside
    // the picture, whatever the fractions.
    virtual std::optional<QByteArray> cropToSpecificArea(const QByteArray &png,
                                                         const CaptureAreaEntity &area) const = 0;
};
