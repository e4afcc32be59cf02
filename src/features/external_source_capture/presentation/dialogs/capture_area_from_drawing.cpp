/*
 * Maps a drawn rectangle to fractions of the picture by undoing the fit-and-centre layout,
 * clamping each edge to the picture separately.
 */
#include "features/external_source_capture/presentation/dialogs/capture_area_from_drawing.h"

#include <algorithm>

CaptureAreaEntity CaptureAreaFromDrawing::compute(const QRectF &drawn, QSizeF box, QSize pixels)
{
    const bool pixelsKnown = pixels.width() > 0 && pixels.height() > 0;
    const double width = pixelsKnown ? pixels.width() : box.width();
    const double height = pixelsKnown ? pixels.height() : box.height();
    // Fit scale and centring margins: a 1000 × 500 capture in a 400 × 400 box gives scale 0.4 and
    // offsets 0 and 100, so a drawn top at 100 maps to y = 0.
    const double scale = std::min(box.width() / width, box.height() / height);
    const double offsetX = (box.width() - width * scale) / 2;
    const double offsetY = (box.height() - height * scale) / 2;
    const auto fraction = [scale](double position, double offset, double extent) {
        return std::clamp((position - offset) / (extent * scale), 0.0, 1.0);
    };
    const double x = fraction(drawn.left(), offsetX, width);
    const double y = fraction(drawn.top(), offsetY, height);
    const double right = fraction(drawn.right(), offsetX, width);
    const double bottom = fraction(drawn.bottom(), offsetY, height);
    return CaptureAreaEntity(x, y, right - x, bottom - y);
}
