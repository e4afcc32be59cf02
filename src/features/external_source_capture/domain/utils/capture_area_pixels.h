#pragma once

#include "features/external_source_capture/domain/entities/capture_area_entity.h"

#include <QByteArray>
#include <QRect>
#include <QSize>

#include <optional>

// The pixels an area designates in a picture of a given size. Shared by the crop and the settings
// card's preview, so that the preview shows exactly what the capture button reads.
class CaptureAreaPixels
{
public:
    // Left and top rounded (halves away from zero) and kept inside the picture; width and height
    // rounded and kept within 1 and what remains. `size` must be at least 1 × 1.
    static QRect rectIn(const CaptureAreaEntity &area, QSize size);
    // Decodes `png`, cuts the area out and encodes the result as PNG; none when it does not decode.
    static std::optional<QByteArray> cropPng(const QByteArray &png, const CaptureAreaEntity &area);
};
