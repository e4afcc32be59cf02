/*
 * Draws a strip tile for a camera picture still on its way: the frame painted by
 * SlideshowThumbnailFrame, then a rounded placeholder square over its content rect, with a
 * ProgressRing child centred on it.
 */
#include "features/media/presentation/widgets/slideshow_pending_thumbnail_widget.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/progress_ring.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// As the pending tiles of the media list.
constexpr int ringDiameter = 24;

} // namespace

SlideshowPendingThumbnailWidget::SlideshowPendingThumbnailWidget(bool isCurrent, int side, QWidget *parent)
    : SlideshowThumbnailFrame(isCurrent, side, parent)
    , m_ring(new ProgressRing(ringDiameter, AppThemeData::primaryColor(), this))
{
    setObjectName(QStringLiteral("SlideshowPendingThumbnailWidget"));
    setAccessibleName(accessibleText);
    setToolTip(accessibleText);
    // The ring lets clicks through to the tile beneath it.
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeContent(contentRect());
}

void SlideshowPendingThumbnailWidget::placeContent(const QRect &content)
{
    // Centres the 24-pixel ring: for a content rect centred on (50, 50) the ring moves to (38,
    // 38).
    m_ring->move(content.center() - QPoint(ringDiameter / 2, ringDiameter / 2));
}

void SlideshowPendingThumbnailWidget::paintEvent(QPaintEvent *event)
{
    SlideshowThumbnailFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    // Filled after the frame has painted, so the placeholder covers the content area; the ring,
    // being a child widget, still shows above it.
    tile.addRoundedRect(QRectF(contentRect()), cornerRadius, cornerRadius);
    painter.fillPath(tile, AppThemeData::placeholderColor());
}
