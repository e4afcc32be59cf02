/*
 * Lays the thumbnail row out from one scroll offset. setOffset clamps the offset into [0,
 * maxOffset], then placeThumbnails creates frames for the indexes in view, moves them and lets go
 * of the rest, and updateScrollButtons shows an end button while more than half a pixel is left
 * that way. The wheel, the end buttons and the centring calls change the offset, either directly
 * or through the m_scroll animation, which feeds setOffset. m_shown maps an item index to its live
 * frame: indexes below the pending count are placeholder frames, the rest are media.
 */
#include "features/media/presentation/widgets/slideshow_thumbnail_strip.h"

#include "features/media/presentation/widgets/slideshow_pending_thumbnail_widget.h"
#include "features/media/presentation/widgets/slideshow_scroll_button.h"
#include "features/media/presentation/widgets/slideshow_thumbnail_widget.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int buttonScrollMilliseconds = 180;
constexpr int indexScrollMilliseconds = 300;
// Less than this left to scroll is nothing left.
constexpr qreal scrollSlack = 0.5;

// A click on a thumbnail may be what changes the strip: the thumbnail goes once its event is over.
void letGo(QWidget *thumbnail)
{
    // It is hidden at once so it disappears now, even though deletion waits.
    thumbnail->hide();
    thumbnail->deleteLater();
}

} // namespace

SlideshowThumbnailStrip::SlideshowThumbnailStrip(std::shared_ptr<PictureLoader> loader, UrlOf thumbnailUrl,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_loader(std::move(loader))
    , m_thumbnailUrl(std::move(thumbnailUrl))
    , m_left(new SlideshowScrollButton(AppIcons::chevronLeft, scrollLeftText, this))
    , m_right(new SlideshowScrollButton(AppIcons::chevronRight, scrollRightText, this))
{
    setObjectName(QStringLiteral("SlideshowThumbnailStrip"));
    setAccessibleName(QStringLiteral("Miniatures"));
    setFixedHeight(thumbnailSide);
    connect(&m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setOffset(value.toReal()); });
    // While an animation runs, a new click adds to where it is going, so two quick clicks on the
    // right end 352 pixels from the start.
    const auto scrollBy = [this](qreal distance) {
        const qreal from =
            m_scroll.state() == QAbstractAnimation::Running ? m_scroll.endValue().toReal() : m_offset;
        animateTo(from + distance, buttonScrollMilliseconds, QEasingCurve::OutCubic);
    };
    // Each click moves two thumbnails: 2 * (80 + 8) = 176 pixels.
    connect(m_left, &QToolButton::clicked, this, [scrollBy] { scrollBy(-2.0 * (thumbnailSide + spacing)); });
    connect(m_right, &QToolButton::clicked, this, [scrollBy] { scrollBy(2.0 * (thumbnailSide + spacing)); });
}

bool SlideshowThumbnailStrip::overflows(int count, int side, int width)
{
    // The count is widened to 64 bits so a very long list cannot overflow. Example: 10 items need
    // 10 * 88 + 8 = 888 pixels, which overflows a strip 800 wide.
    return qint64(count) * (side + spacing) + spacing > width;
}

qreal SlideshowThumbnailStrip::scrollTarget(int index, int side, qreal viewportWidth, qreal maxOffset)
{
    // This puts the item's middle at the viewport's middle: index 5 in 800 pixels gives 5 * 88 -
    // (400 - 40) = 80.
    const qreal target = qreal(index) * (spacing + side) - (viewportWidth / 2 - side / 2.0);
    // The upper bound is kept at 0 or more, because std::clamp needs its low bound not above its
    // high bound.
    return std::clamp(target, 0.0, std::max(0.0, maxOffset));
}

bool SlideshowThumbnailStrip::isOverflowing() const
{
    return overflows(itemCount(), thumbnailSide, width());
}

qreal SlideshowThumbnailStrip::maxOffset() const
{
    if (!isOverflowing())
        return 0;
    // Example: 10 items in 800 pixels can scroll 888 - 800 = 88 pixels.
    return qreal(itemCount()) * (thumbnailSide + spacing) + spacing - width();
}

void SlideshowThumbnailStrip::setItems(const QList<MediaEntity> &medias, int pendingCount)
{
    // The list is handed over again on every change of the section: the same items keep their
    // thumbnails rather than decode them all anew.
    if (medias == m_medias && pendingCount == m_pendingCount)
        return;
    m_medias = medias;
    m_pendingCount = pendingCount;
    // The same index may hold another item now.
    clearThumbnails();
    // Re-clamps the offset to the new list's maxOffset and builds the thumbnails in view again.
    setOffset(m_offset);
}

void SlideshowThumbnailStrip::setCurrentIndex(int index)
{
    if (index == m_current)
        return;
    // QHash::value gives null for an index with no frame on screen; a frame made later takes its
    // state from m_current in makeThumbnail.
    if (SlideshowThumbnailFrame *old = m_shown.value(m_current))
        old->setCurrent(false);
    m_current = index;
    if (SlideshowThumbnailFrame *now = m_shown.value(m_current))
        now->setCurrent(true);
}

void SlideshowThumbnailStrip::jumpToIndex(int index)
{
    // Hidden (full screen), the strip has no width to work with yet.
    if (!isVisible()) {
        m_pendingJump = index;
        return;
    }
    // The request is handled now, so an older stored one must not replay on the next show.
    m_pendingJump.reset();
    // A strip that fits is centred and its offset stays 0.
    if (!isOverflowing())
        return;
    // The running animation is stopped so it cannot overwrite the jump on its next step.
    m_scroll.stop();
    setOffset(scrollTarget(index, thumbnailSide, width(), maxOffset()));
}

void SlideshowThumbnailStrip::scrollToIndex(int index)
{
    // While hidden, an animated request is stored like a jump, and on showing it is carried out as
    // a jump.
    if (!isVisible()) {
        m_pendingJump = index;
        return;
    }
    if (!isOverflowing())
        return;
    animateTo(scrollTarget(index, thumbnailSide, width(), maxOffset()), indexScrollMilliseconds,
              QEasingCurve::InOutCubic);
}

void SlideshowThumbnailStrip::animateTo(qreal offset, int milliseconds, QEasingCurve::Type easing)
{
    m_scroll.stop();
    m_scroll.setDuration(milliseconds);
    m_scroll.setEasingCurve(easing);
    m_scroll.setStartValue(m_offset);
    // Only the end is clamped; the start is the offset as it stands.
    m_scroll.setEndValue(std::clamp(offset, 0.0, maxOffset()));
    m_scroll.start();
}

void SlideshowThumbnailStrip::setOffset(qreal offset)
{
    m_offset = std::clamp(offset, 0.0, maxOffset());
    placeThumbnails();
    updateScrollButtons();
}

void SlideshowThumbnailStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scroll buttons are centred vertically: (80 - 36) / 2 = 22.
    const int top = (thumbnailSide - SlideshowScrollButton::side) / 2;
    m_left->move(spacing, top);
    m_right->move(width() - spacing - SlideshowScrollButton::side, top);
    // A new width changes maxOffset and the visible range, so the offset is clamped again and the
    // thumbnails are placed again.
    setOffset(m_offset);
}

void SlideshowThumbnailStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // std::exchange clears the stored index before the jump, which may store it again if the strip
    // is still not visible.
    if (const std::optional<int> index = std::exchange(m_pendingJump, std::nullopt))
        jumpToIndex(*index);
}

void SlideshowThumbnailStrip::wheelEvent(QWheelEvent *event)
{
    // Ignored, the wheel event goes on to the parent when there is nothing to scroll.
    if (!isOverflowing()) {
        event->ignore();
        return;
    }
    const QPoint pixels = event->pixelDelta();
    // A touchpad's pixel delta is used as it is; otherwise the wheel's angle delta, usually 120
    // per notch, is taken as pixels.
    const int delta = pixels.isNull() ? event->angleDelta().y() : pixels.y();
    m_scroll.stop();
    // Turning the wheel towards oneself goes on to the older pictures, on the right.
    setOffset(m_offset - delta);
    event->accept();
}

int SlideshowThumbnailStrip::left(int index) const
{
    // Scrolling: item 2 at offset 100 sits at 8 + 2 * 88 - 100 = 84.
    if (isOverflowing())
        return spacing + index * (thumbnailSide + spacing) - qRound(m_offset);
    // Fitting, the row is centred: 3 items make 240 + 16 = 256 pixels, so in 800 the first starts
    // at (800 - 256) / 2 = 272.
    const int row = itemCount() * thumbnailSide + std::max(0, itemCount() - 1) * spacing;
    return (width() - row) / 2 + index * (thumbnailSide + spacing);
}

void SlideshowThumbnailStrip::placeThumbnails()
{
    const int count = itemCount();
    int first = 0;
    int last = count - 1;
    if (isOverflowing()) {
        // Example: at offset 100 in 800 pixels, the first index is floor(92 / 88) = 1 and the last
        // is floor(900 / 88) = 10, less if there are fewer items.
        first = std::max(0, int(std::floor((m_offset - spacing) / (thumbnailSide + spacing))));
        last = std::min(count - 1, int(std::floor((m_offset + width()) / (thumbnailSide + spacing))));
    }
    // Frames that left the range are let go first, so only the visible window stays alive.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it.key() < first || it.key() > last) {
            letGo(it.value());
            it = m_shown.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        SlideshowThumbnailFrame *thumbnail = m_shown.value(index);
        if (!thumbnail) {
            thumbnail = makeThumbnail(index);
            m_shown.insert(index, thumbnail);
        }
        thumbnail->move(left(index), 0);
    }
    // New frames are created on top of the end buttons, so the buttons are raised again each time.
    m_left->raise();
    m_right->raise();
}

SlideshowThumbnailFrame *SlideshowThumbnailStrip::makeThumbnail(int index)
{
    const bool current = index == m_current;
    SlideshowThumbnailFrame *thumbnail = nullptr;
    // The pending pictures take the first indexes, so a media's place in the list is its index
    // less the pending count.
    if (index < m_pendingCount) {
        thumbnail = new SlideshowPendingThumbnailWidget(current, thumbnailSide, this);
    } else {
        const MediaEntity &media = m_medias.at(index - m_pendingCount);
        thumbnail = new SlideshowThumbnailWidget(m_loader, media, m_thumbnailUrl(media), current,
                                                 thumbnailSide, this);
    }
    // The index is captured by value; setItems lets go of every frame, so a frame's index stays
    // valid for its life.
    connect(thumbnail, &SlideshowThumbnailFrame::tapped, this,
            [this, index] { Q_EMIT thumbnailClicked(index); });
    // A child created after its parent is already visible stays hidden until it is shown.
    thumbnail->show();
    return thumbnail;
}

void SlideshowThumbnailStrip::clearThumbnails()
{
    for (SlideshowThumbnailFrame *thumbnail : std::as_const(m_shown))
        letGo(thumbnail);
    m_shown.clear();
}

SlideshowThumbnailFrame *SlideshowThumbnailStrip::thumbnailAt(int index) const
{
    return m_shown.value(index);
}

void SlideshowThumbnailStrip::updateScrollButtons()
{
    const bool overflowing = isOverflowing();
    // Example: with an offset of 88 and a maxOffset of 88, only the left button is wanted.
    m_left->setWanted(overflowing && m_offset > scrollSlack);
    m_right->setWanted(overflowing && maxOffset() - m_offset > scrollSlack);
}
