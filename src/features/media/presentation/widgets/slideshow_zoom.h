#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// How the slideshow's picture is enlarged and moved: the scale over the fitted picture (1: the
// whole picture in the view, up to 8) and the offset of the picture's centre from the view's. The
// picture never leaves a gap on a side it overflows, and stays centred on a side it does not.
class SlideshowZoom
{
public:
    static constexpr qreal maxScale = 8.0;

    SlideshowZoom() = default;

    qreal scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    bool isZoomed() const { return m_scale > 1.0 + 1e-6; }

    // The scale at which `picture` shows whole in `view`, centred.
    static qreal fitScale(QSizeF picture, QSizeF view);
    // Where the picture of `fitted` size (its size at scale 1) is drawn in a view of `view` size.
    QRectF pictureRect(QSizeF fitted, QSizeF view) const;

    // Scaled by `factor` around `anchor` (view coordinates): the picture's point under it stays.
    SlideshowZoom zoomedAround(qreal factor, QPointF anchor, QSizeF fitted, QSizeF view) const;
    // At `scale`, keeping the picture's point under `anchor` in place.
    SlideshowZoom scaledTo(qreal scale, QPointF anchor, QSizeF fitted, QSizeF view) const;
    SlideshowZoom pannedBy(QPointF delta, QSizeF fitted, QSizeF view) const;
    // The same zoom kept within bounds for another view size.
    SlideshowZoom clampedTo(QSizeF fitted, QSizeF view) const;

    bool operator==(const SlideshowZoom &other) const;
    // "SlideshowZoom(scale: 2, offset: 10, -4)"
    QString toString() const;

private:
    SlideshowZoom(qreal scale, QPointF offset);

    qreal m_scale = 1.0;
    QPointF m_offset;
};
