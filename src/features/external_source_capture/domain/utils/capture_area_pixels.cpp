#include "features/external_source_capture/domain/utils/capture_area_pixels.h"

#include "features/external_source_capture/domain/utils/png_bytes.h"

#include <cmath>

namespace {

// Clamping before rounding gives the same result as after, since both bounds are whole, and
// keeps std::lround away from values it cannot represent (a stored fraction of 1e300, or NaN,
// which lands on `low`).
int roundWithin(double value, int low, int high)
{
    if (!(value >= low))
        return low;
    if (value > high)
        return high;
    return static_cast<int>(std::lround(value));
}

} // namespace

QRect CaptureAreaPixels::rectIn(const CaptureAreaEntity &area, QSize size)
{
    const int width = size.width();
    const int height = size.height();
    const int left = roundWithin(area.x() * width, 0, width - 1);
    const int top = roundWithin(area.y() * height, 0, height - 1);
    return QRect(left, top, roundWithin(area.w() * width, 1, width - left),
                 roundWithin(area.h() * height, 1, height - top));
}

std::optional<QByteArray> CaptureAreaPixels::cropPng(const QByteArray &png, const CaptureAreaEntity &area)
{
    const QImage picture = PngBytes::decode(png);
    if (picture.isNull())
        return std::nullopt;
    return PngBytes::encode(picture.copy(rectIn(area, picture.size())));
}
