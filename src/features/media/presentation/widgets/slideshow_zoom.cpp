/*
 * Computes how the slideshow picture is zoomed, as values that are never changed in place: every
 * change returns a new SlideshowZoom. Scaling and panning both end in clampedTo, so the offset of
 * each result is clamped for the given sizes. Callers pass the picture's size at scale 1 and the
 * view size with every call. None of these sizes is stored.
 */
#include "features/media/presentation/widgets/slideshow_zoom.h"

#include <algorithm>

namespace {

// On one axis: centred when the picture fits, else no gap at either end.
qreal clampedAxis(qreal offset, qreal picture, qreal view)
{
    // Half the overflow is how far the centre may move each way. For example, a 300 wide picture
    // in a 200 wide view keeps its offset within [-50, 50].
    const qreal room = (picture - view) / 2;
    return room <= 0 ? 0.0 : std::clamp(offset, -room, room);
}

} // namespace

SlideshowZoom::SlideshowZoom(qreal scale, QPointF offset)
    : m_scale(scale)
    , m_offset(offset)
{}

qreal SlideshowZoom::fitScale(QSizeF picture, QSizeF view)
{
    // An empty size would divide by zero, so 1, the neutral scale, is returned instead.
    if (picture.isEmpty() || view.isEmpty())
        return 1.0;
    // The smaller ratio makes both sides fit. For example, a 400x200 picture in a 200x200 view
    // gives min(0.5, 1) = 0.5.
    return std::min(view.width() / picture.width(), view.height() / picture.height());
}

QRectF SlideshowZoom::pictureRect(QSizeF fitted, QSizeF view) const
{
    const QSizeF shown = fitted * m_scale;
    const QPointF centre = QPointF(view.width() / 2, view.height() / 2) + m_offset;
    return QRectF(centre - QPointF(shown.width() / 2, shown.height() / 2), shown);
}

SlideshowZoom SlideshowZoom::zoomedAround(qreal factor, QPointF anchor, QSizeF fitted, QSizeF view) const
{
    return scaledTo(m_scale * factor, anchor, fitted, view);
}

SlideshowZoom SlideshowZoom::scaledTo(qreal scale, QPointF anchor, QSizeF fitted, QSizeF view) const
{
    // Zooming out stops at 1, so the picture is never shown smaller than its fitted size.
    const qreal next = std::clamp(scale, 1.0, maxScale);
    // The anchor's distance from the picture's centre grows with the scale.
    const QPointF centre = QPointF(view.width() / 2, view.height() / 2) + m_offset;
    // For example, with the centre at 100 and the anchor at 150, going from scale 1 to 2 moves the
    // centre to 150 - 50*2 = 50. The point under the anchor stays at 150.
    const QPointF movedCentre = anchor - (anchor - centre) * (next / m_scale);
    const QPointF offset = movedCentre - QPointF(view.width() / 2, view.height() / 2);
    return SlideshowZoom(next, offset).clampedTo(fitted, view);
}

SlideshowZoom SlideshowZoom::pannedBy(QPointF delta, QSizeF fitted, QSizeF view) const
{
    return SlideshowZoom(m_scale, m_offset + delta).clampedTo(fitted, view);
}

SlideshowZoom SlideshowZoom::clampedTo(QSizeF fitted, QSizeF view) const
{
    const QSizeF shown = fitted * m_scale;
    return SlideshowZoom(m_scale, QPointF(clampedAxis(m_offset.x(), shown.width(), view.width()),
                                          clampedAxis(m_offset.y(), shown.height(), view.height())));
}

bool SlideshowZoom::operator==(const SlideshowZoom &other) const
{
    // Adding 1 to each offset keeps qFuzzyCompare usable when an offset is zero, where it would
    // otherwise fail.
    return qFuzzyCompare(m_scale, other.m_scale) && qFuzzyCompare(m_offset.x() + 1, other.m_offset.x() + 1) &&
           qFuzzyCompare(m_offset.y() + 1, other.m_offset.y() + 1);
}

QString SlideshowZoom::toString() const
{
    return QStringLiteral("SlideshowZoom(scale: %1, offset: %2, %3)")
        .arg(m_scale)
        .arg(m_offset.x())
        .arg(m_offset.y());
}
