#pragma once

#include "features/external_source_capture/domain/entities/capture_area_entity.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSize>
#include <QSizeF>

class QPainter;

// Draws the stored area over a preview that is scaled to fit and centred in the paint area, so the
// user sees which part of the window the capture button reads.
class CaptureAreaOverlayPainter
{
public:
    static QColor fillColor() { return QColor::fromRgba(0x22FF0000); }
    static QColor strokeColor() { return QColor::fromRgba(0xFFFF0000); }
    static constexpr int strokeWidth = 2;

    // `imageSize` is the preview's size in pixels; an empty size spreads the area over the whole
    // paint area.
    CaptureAreaOverlayPainter(CaptureAreaEntity area, QSize imageSize);

    // The preview's size as its PNG header gives it; empty when the bytes are not a picture.
    static QSize pixelSizeOf(const QByteArray &png);
    static QRectF rectFor(const CaptureAreaEntity &area, QSize imageSize, QSizeF paintSize);

    const CaptureAreaEntity &area() const { return m_area; }
    void paint(QPainter &painter, QSizeF paintSize) const;
    // Only a different area changes the drawing: the same area over a new preview of the same
    // window would be redrawn by the preview itself.
    bool shouldRepaint(const CaptureAreaOverlayPainter &previous) const
    {
        return !(m_area == previous.m_area);
    }

private:
    CaptureAreaEntity m_area;
    QSize m_imageSize;
};
