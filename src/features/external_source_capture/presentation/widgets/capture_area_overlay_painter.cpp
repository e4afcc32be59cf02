/*
 * Maps an area given as fractions of a picture onto a paint area where that picture is scaled to
 * fit and centred, and paints it as a tinted rectangle.
 */
#include "features/external_source_capture/presentation/widgets/capture_area_overlay_painter.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

CaptureAreaOverlayPainter::CaptureAreaOverlayPainter(CaptureAreaEntity area, QSize imageSize)
    : m_area(area)
    , m_imageSize(imageSize)
{}

QSize CaptureAreaOverlayPainter::pixelSizeOf(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    // Reads the size from the PNG header without decoding the pixels.
    QImageReader reader(&buffer, "png");
    if (!reader.canRead())
        return QSize();
    const QSize size = reader.size();
    return size.isValid() ? size : QSize();
}

QRectF CaptureAreaOverlayPainter::rectFor(const CaptureAreaEntity &area, QSize imageSize, QSizeF paintSize)
{
    const double sw = paintSize.width();
    const double sh = paintSize.height();
    if (imageSize.width() < 1 || imageSize.height() < 1)
        return QRectF(area.x() * sw, area.y() * sh, area.w() * sw, area.h() * sh);
    // Example: an 800 × 400 picture in a 400 × 400 area gives scale 0.5, a 400 × 200 picture 100
    // pixels down, and the area (0.25, 0.5, 0.5, 0.25) becomes the rectangle (100, 200, 200, 50).
    const double scale = std::min(sw / imageSize.width(), sh / imageSize.height());
    const double dw = imageSize.width() * scale;
    const double dh = imageSize.height() * scale;
    return QRectF((sw - dw) / 2 + area.x() * dw, (sh - dh) / 2 + area.y() * dh, area.w() * dw, area.h() * dh);
}

void CaptureAreaOverlayPainter::paint(QPainter &painter, QSizeF paintSize) const
{
    const QRectF rect = rectFor(m_area, m_imageSize, paintSize);
    // The caller's painter state is kept, so translations made before the call still hold after
    // it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect, fillColor());
    painter.setPen(QPen(strokeColor(), strokeWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.restore();
}
