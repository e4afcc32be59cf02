#pragma once

#include "features/external_source_capture/domain/entities/capture_area_entity.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>

// Turns a rectangle drawn over the letterboxed capture into fractions of the capture itself, so
// that the stored area does not depend on the size the dialog happened to have.
class CaptureAreaFromDrawing
{
public:
    // `drawn` and `box` are in the coordinates of the view that shows the capture scaled to fit and
    // centred; `pixels` is the capture's size, empty when it could not be read (the box stands in
    // for it then). Whatever lies over the margins is clamped to the picture's edges.
    static CaptureAreaEntity compute(const QRectF &drawn, QSizeF box, QSize pixels);
};
