/*
 * Shows one slideshow item at a time on black, cross-fading between pages and fading each preview
 * in once it arrives. setItems and showPage fix the current page and the id of the media on it,
 * then requestPictures tells the SlideshowPictureCache which decodings to keep. The cache's
 * settled signal comes back through onSettled, which asks for the neighbours once the current
 * preview is done. stateOf works out each page's state from the cache on every call, and
 * updateOverlays and paintPage read it to choose the ring, the failure panel, a veiled thumbnail
 * or the picture. m_zoom applies to the current page only and is reset whenever another media
 * takes the page.
 */
#include "features/media/presentation/widgets/slideshow_page_view.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/progress_ring.h"
#include "features/media/application/i_slideshow_page_controller.h"
#include "features/media/domain/usecases/load_media_image_bytes_use_case.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

using Request = SlideshowPictureCache::Request;

// Veils that paintFitted lays over a page's thumbnail: the lighter one while the preview loads,
// the darker one behind the failure panel.
const QColor loadingVeil(0, 0, 0, 77);
const QColor failureVeil(0, 0, 0, 179);
constexpr int ringDiameter = 40;
// One notch of a wheel (120) enlarges by about a fifth.
constexpr qreal wheelZoomBase = 1.0015;

} // namespace

// m_retry is built inside m_failure, which the header declares before it, so the panel already
// exists when the button is parented to it; the cache, ring and panel are children of this widget
// and go with it.
SlideshowPageView::SlideshowPageView(std::shared_ptr<PictureLoader> loader,
                                     std::shared_ptr<LoadMediaImageBytesUseCase> pictures,
                                     RenditionsOf renditions, QWidget *parent)
    : QWidget(parent)
    , m_pictures(std::move(pictures))
    , m_renditions(std::move(renditions))
    , m_cache(new SlideshowPictureCache(std::move(loader), this))
    , m_ring(new ProgressRing(ringDiameter, Qt::white, this))
    , m_failure(new QWidget(this))
    , m_retry(new QPushButton(retryText, m_failure))
{
    setObjectName(QStringLiteral("SlideshowPageView"));
    setAccessibleName(QStringLiteral("Photo affichée"));
    // paintEvent fills the whole rect black before drawing, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);

    auto *sign = new QLabel(m_failure);
    sign->setPixmap(
        AppIcons::pixmap(AppIcons::errorOutline, 48, AppThemeData::errorBorderColor(), devicePixelRatioF()));
    auto *text = new QLabel(failureText, m_failure);
    text->setObjectName(QStringLiteral("failureText"));
    text->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setAccessibleName(retryText);
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgba(255, 255, 255, 40); border: 1px solid "
                       "rgba(255, 255, 255, 160);"
                       " border-radius: 6px; padding: 6px 18px; }"
                       "QPushButton:hover, QPushButton:focus { background: rgba(255, 255, 255, 80); }"));
    auto *failureColumn = new QVBoxLayout(m_failure);
    failureColumn->setSpacing(12);
    failureColumn->addWidget(sign, 0, Qt::AlignHCenter);
    failureColumn->addWidget(text, 0, Qt::AlignHCenter);
    failureColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    // The ring and the failure panel share the one centred cell; updateOverlays shows at most one
    // of them, since a page cannot be loading and failed at once.
    auto *centre = new QGridLayout(this);
    centre->addWidget(m_ring, 0, 0, Qt::AlignCenter);
    centre->addWidget(m_failure, 0, 0, Qt::AlignCenter);
    m_ring->hide();
    m_failure->hide();

    // Drives m_progress from 0 to 1: paintEvent draws the new page at that opacity and the page
    // being left at one minus it.
    m_transition.setDuration(ISlideshowPageController::animationMilliseconds);
    m_transition.setEasingCurve(QEasingCurve::InOutCubic);
    m_transition.setStartValue(0.0);
    m_transition.setEndValue(1.0);
    connect(&m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
    // Dropping the leaving page here means later paints draw only the current page, and the next
    // requestPictures no longer keeps its preview.
    connect(&m_transition, &QVariantAnimation::finished, this, [this] {
        m_leavingPage = -1;
        m_progress = 1.0;
        update();
    });
    m_fadeIn.setDuration(fadeInMilliseconds);
    m_fadeIn.setStartValue(0.0);
    m_fadeIn.setEndValue(1.0);
    connect(&m_fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_pictureOpacity = value.toReal();
        update();
    });
    connect(m_cache, &SlideshowPictureCache::settled, this, &SlideshowPageView::onSettled);
    connect(m_retry, &QPushButton::clicked, this, &SlideshowPageView::retry);
}

// Pages are the pending camera pictures first, then the medias: with 2 pending and 3 medias there
// are 5 pages, and page 2 is m_medias[0].
void SlideshowPageView::setItems(const QList<MediaEntity> &medias, int pendingCount)
{
    // A picture retouched (here or on another workstation) keeps its id and its addresses: the
    // decoded copies held here are the old picture and must be had again.
    QHash<QString, MediaEntity> before;
    for (const MediaEntity &media : std::as_const(m_medias))
        before.insert(media.id(), media);
    QList<Renditions> urls;
    urls.reserve(medias.size());
    QStringList changed;
    for (const MediaEntity &media : medias) {
        urls << m_renditions(media);
        const auto old = before.constFind(media.id());
        // Only medias that kept their id but compare unequal are listed; new or removed ids need
        // no reload, because requestPictures asks for or lets go of them anyway.
        if (old != before.constEnd() && !(*old == media))
            changed << urls.last().preview << urls.last().thumbnail;
    }
    m_medias = medias;
    m_urls = std::move(urls);
    m_pendingCount = pendingCount;
    // The page faded from may hold another item now.
    m_transition.stop();
    m_leavingPage = -1;
    m_progress = 1.0;
    // Keeps the index inside the new list: page 7 with 5 items becomes 4, and an empty list gives
    // 0.
    const int page = std::clamp(m_page, 0, std::max(0, itemCount() - 1));
    const std::optional<MediaEntity> media = mediaAt(page);
    // Another page when the index moved or a different media now sits at the same index, for
    // example when a pending picture arrives in front and shifts the list. Pending pages all have
    // an empty id, so two of them compare as the same.
    const bool another = page != m_page || (media ? media->id() : QString()) != m_pageMediaId;
    m_page = page;
    m_pageMediaId = media ? media->id() : QString();
    if (another)
        resetZoom();
    // reload fetches again only the changed addresses the cache still holds. When the page stays,
    // startPicture works out m_pictureShown again, so a refreshed preview that is still loading
    // fades in when it settles.
    if (!changed.isEmpty()) {
        m_cache->reload(changed);
        if (!another)
            startPicture();
    }
    requestPictures();
    // startPicture runs after requestPictures so stateOf sees the entries just requested; a
    // preview the loader already held shows at once without a fade.
    if (another) {
        startPicture();
        Q_EMIT currentPageChanged(m_page);
    }
    updateOverlays();
    update();
}

void SlideshowPageView::animateToPage(int page)
{
    showPage(page, true);
}

void SlideshowPageView::jumpToPage(int page)
{
    showPage(page, false);
}

// The target is clamped as in setItems. Asking for the page already shown does nothing, except
// that a jump during a cross-fade ends the fade at once.
void SlideshowPageView::showPage(int page, bool animate)
{
    page = std::clamp(page, 0, std::max(0, itemCount() - 1));
    if (page == m_page) {
        if (!animate && isMoving()) {
            m_transition.stop();
            m_leavingPage = -1;
            m_progress = 1.0;
            update();
        }
        return;
    }
    // The leaving page is set before requestPictures so that its preview stays kept while it fades
    // out.
    m_leavingPage = animate ? m_page : -1;
    m_page = page;
    const std::optional<MediaEntity> media = mediaAt(page);
    m_pageMediaId = media ? media->id() : QString();
    resetZoom();
    requestPictures();
    startPicture();
    // A transition already running is cut and started again from 0; because stop() emits no
    // finished, its handler cannot clear the m_leavingPage just set.
    m_transition.stop();
    m_progress = animate ? 0.0 : 1.0;
    if (animate)
        m_transition.start();
    updateOverlays();
    update();
    Q_EMIT currentPageChanged(m_page);
}

// m_pictureShown left false tells onSettled to fade the preview in when it arrives.
void SlideshowPageView::startPicture()
{
    // A picture decoded ahead shows at once; one that arrives later fades in.
    m_fadeIn.stop();
    m_pictureOpacity = 1.0;
    m_pictureShown = stateOf(m_page) == PageState::ready;
}

// Maps a page to its media by taking the pending count away: with 2 pending, pages 0 and 1 give
// nothing and page 2 gives index 0.
std::optional<MediaEntity> SlideshowPageView::mediaAt(int page) const
{
    const int index = page - m_pendingCount;
    if (page < 0 || index < 0 || index >= m_medias.size())
        return std::nullopt;
    return m_medias.at(index);
}

std::optional<SlideshowPageView::Renditions> SlideshowPageView::renditionsAt(int page) const
{
    const int index = page - m_pendingCount;
    if (page < 0 || index < 0 || index >= m_urls.size())
        return std::nullopt;
    return m_urls.at(index);
}

// For example an 800x600 view at a device pixel ratio of 1.5 gives 1200x900.
QSize SlideshowPageView::previewBox() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

// Example: page 3 still loading asks for its thumbnail and preview at the box only. Once the
// preview is ready or failed, it adds the preview at its stored size and the previews of pages 4
// and 2, while the leaving page's preview is kept in every case. keep then lets go of everything
// else.
void SlideshowPageView::requestPictures()
{
    const QSize box = previewBox();
    if (box.isEmpty())
        return; // no size yet: the whole picture would be decoded for nothing
    QList<Request> requests;
    const std::optional<Renditions> current = renditionsAt(m_page);
    // The loader serves the newest requests first, and the neighbours' decoding would share the
    // cores with the picture the user waits for: they are asked for once it has come.
    bool currentSettled = true;
    if (current) {
        requests << Request{current->thumbnail, box} << Request{current->preview, box};
        // Failed counts as settled too, so a broken picture does not hold back its neighbours.
        currentSettled = stateOf(m_page) != PageState::loading;
        if (currentSettled)
            requests << Request{current->preview, QSize()};
    }
    for (const int neighbour : {m_page + 1, m_page - 1}) {
        const std::optional<Renditions> urls = currentSettled ? renditionsAt(neighbour) : std::nullopt;
        if (urls)
            requests << Request{urls->preview, box};
    }
    // The page the view fades from stays until it has gone.
    if (const std::optional<Renditions> urls = renditionsAt(m_leavingPage))
        requests << Request{urls->preview, box};
    m_cache->keep(requests);
}

SlideshowPageView::PageState SlideshowPageView::pageState() const
{
    return stateOf(m_page);
}

// Out-of-range pages are none and pending pages have no renditions. The switch's default covers
// both absent and loading, so a preview not yet requested reads as loading.
SlideshowPageView::PageState SlideshowPageView::stateOf(int page) const
{
    if (page < 0 || page >= itemCount())
        return PageState::none;
    const std::optional<Renditions> urls = renditionsAt(page);
    if (!urls)
        return PageState::pending;
    const QString &preview = urls->preview;
    // The stored size serves any view size: a resized view (full screen) keeps its picture.
    if (page == m_page && m_cache->status(Request{preview, QSize()}) == SlideshowPictureCache::Status::ready)
        return PageState::ready;
    switch (m_cache->status(Request{preview, previewBox()})) {
    case SlideshowPictureCache::Status::ready:
        return PageState::ready;
    case SlideshowPictureCache::Status::failed:
        return PageState::failed;
    default:
        return PageState::loading;
    }
}

// Fires for every address that settles, thumbnails included, so the repaint at the end also brings
// in a thumbnail as soon as it arrives.
void SlideshowPageView::onSettled(const QString &url)
{
    const std::optional<Renditions> urls = renditionsAt(m_page);
    const bool currentPreview = urls && url == urls->preview;
    if (currentPreview)
        requestPictures(); // the neighbours' turn
    // m_pictureShown stops a second fade when the stored-size picture settles after the view-sized
    // one.
    if (currentPreview && !m_pictureShown && stateOf(m_page) == PageState::ready) {
        m_pictureShown = true;
        // Already fading in with the whole page: no second fade.
        if (!isMoving()) {
            m_pictureOpacity = 0.0;
            m_fadeIn.start();
        }
    }
    updateOverlays();
    update();
}

// Does nothing on a pending page. Both addresses are evicted from m_pictures before the cache
// fetches them again, and startPicture then leaves the preview to fade in when it arrives.
void SlideshowPageView::retry()
{
    const std::optional<Renditions> urls = renditionsAt(m_page);
    if (!urls)
        return;
    m_pictures->evict(urls->preview);
    m_pictures->evict(urls->thumbnail);
    m_cache->reload({urls->preview, urls->thumbnail});
    startPicture();
    updateOverlays();
    update();
}

void SlideshowPageView::updateOverlays()
{
    const PageState state = pageState();
    m_ring->setVisible(state == PageState::pending || state == PageState::loading);
    m_failure->setVisible(state == PageState::failed);
    // An open hand when the picture can be dragged, a closed one during a drag, otherwise the
    // arrow.
    setCursor(m_zoom.isZoomed() ? (m_dragFrom ? Qt::ClosedHandCursor : Qt::OpenHandCursor) : Qt::ArrowCursor);
}

std::optional<QImage> SlideshowPageView::pictureOf(int page) const
{
    const std::optional<Renditions> urls = renditionsAt(page);
    if (!urls)
        return std::nullopt;
    const QString &preview = urls->preview;
    if (page == m_page) {
        // Only the current page ever asks for the stored size, so only it looks for one.
        if (std::optional<QImage> full = m_cache->image(Request{preview, QSize()}))
            return full;
    }
    return m_cache->image(Request{preview, previewBox()});
}

std::optional<QImage> SlideshowPageView::thumbnailOf(int page) const
{
    const std::optional<Renditions> urls = renditionsAt(page);
    if (!urls)
        return std::nullopt;
    return m_cache->image(Request{urls->thumbnail, previewBox()});
}

QSizeF SlideshowPageView::fittedSize(const QImage &picture) const
{
    return QSizeF(picture.size()) * SlideshowZoom::fitScale(picture.size(), size());
}

// The leaving page is drawn first, underneath: at a progress of 0.3 it has opacity 0.7 and the new
// page 0.3.
void SlideshowPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_leavingPage >= 0)
        paintPage(painter, m_leavingPage, 1.0 - m_progress);
    paintPage(painter, m_page, m_leavingPage >= 0 ? m_progress : 1.0);
}

void SlideshowPageView::paintPage(QPainter &painter, int page, qreal opacity) const
{
    if (opacity <= 0.0)
        return;
    painter.setOpacity(opacity);
    const PageState state = stateOf(page);
    // The thumbnail also goes under a preview that is fading in, so the fade runs from the
    // thumbnail to the preview and not from black. With no thumbnail, a loading page stays black
    // behind the ring.
    if (state == PageState::loading || state == PageState::failed ||
        (page == m_page && state == PageState::ready && m_pictureOpacity < 1.0)) {
        if (const std::optional<QImage> thumbnail = thumbnailOf(page))
            paintFitted(painter, *thumbnail, state == PageState::failed ? failureVeil : loadingVeil);
        else if (state == PageState::failed)
            painter.fillRect(rect(), failureVeil);
    }
    if (state != PageState::ready)
        return;
    const std::optional<QImage> picture = pictureOf(page);
    if (!picture)
        return;
    // The page's cross-fade opacity is multiplied by the preview's fade-in; only the current page
    // fades in.
    painter.setOpacity(opacity * (page == m_page ? m_pictureOpacity : 1.0));
    // A leaving page is always drawn fitted, whatever zoom it had.
    const SlideshowZoom zoom = page == m_page ? m_zoom : SlideshowZoom();
    painter.drawImage(zoom.pictureRect(fittedSize(*picture), size()), *picture);
    // Reset so that drawing done later with this painter is not left translucent.
    painter.setOpacity(1.0);
}

void SlideshowPageView::paintFitted(QPainter &painter, const QImage &picture, const QColor &veil) const
{
    painter.drawImage(SlideshowZoom().pictureRect(fittedSize(picture), size()), picture);
    painter.fillRect(rect(), veil);
}

// A new size changes previewBox, so new decodings are asked for; meanwhile the current page's
// stored-size picture keeps showing, and the zoom is clamped to the new fitted size.
void SlideshowPageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    requestPictures();
    if (const std::optional<QImage> picture = pictureOf(m_page))
        m_zoom = m_zoom.clampedTo(fittedSize(*picture), size());
    updateOverlays();
}

void SlideshowPageView::setZoom(const SlideshowZoom &zoom)
{
    m_zoom = zoom;
    updateOverlays();
    update();
}

void SlideshowPageView::resetZoom()
{
    m_dragFrom.reset();
    setZoom(SlideshowZoom());
}

QPointF SlideshowPageView::zoomAnchor() const
{
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    return rect().contains(pointer) ? QPointF(pointer) : QPointF(rect().center());
}

// Does nothing until the current preview is ready.
void SlideshowPageView::zoomBy(qreal factor)
{
    const std::optional<QImage> picture = pictureOf(m_page);
    if (!picture || pageState() != PageState::ready)
        return;
    setZoom(m_zoom.zoomedAround(factor, zoomAnchor(), fittedSize(*picture), size()));
}

void SlideshowPageView::wheelEvent(QWheelEvent *event)
{
    const std::optional<QImage> picture = pictureOf(m_page);
    if (!picture || pageState() != PageState::ready) {
        // Ignored events go on to the parent widget, so the wheel is free for it while there is no
        // picture to zoom.
        event->ignore();
        return;
    }
    // Powers add up, so wheel steps compound: +120 gives about 1.197, -120 about 0.835, and two
    // half-notches of 60 equal one notch.
    const qreal factor = std::pow(wheelZoomBase, event->angleDelta().y());
    setZoom(m_zoom.zoomedAround(factor, event->position(), fittedSize(*picture), size()));
    event->accept();
}

void SlideshowPageView::mousePressEvent(QMouseEvent *event)
{
    // A drag only starts on a zoomed picture; otherwise the press goes to the base class alone.
    if (event->button() == Qt::LeftButton && m_zoom.isZoomed()) {
        m_dragFrom = event->position();
        updateOverlays();
    }
    QWidget::mousePressEvent(event);
}

void SlideshowPageView::mouseMoveEvent(QMouseEvent *event)
{
    // The mouse is followed even when no button is down: only a drag needs the picture.
    if (m_dragFrom) {
        if (const std::optional<QImage> picture = pictureOf(m_page)) {
            // m_dragFrom moves with each event, so every pan is by the distance since the previous
            // move, not since the press.
            const QPointF delta = event->position() - *m_dragFrom;
            m_dragFrom = event->position();
            setZoom(m_zoom.pannedBy(delta, fittedSize(*picture), size()));
        }
    }
    QWidget::mouseMoveEvent(event);
}

void SlideshowPageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragFrom) {
        m_dragFrom.reset();
        updateOverlays();
    }
    QWidget::mouseReleaseEvent(event);
}

// On a zoomed picture a double click goes back to fitted; otherwise it zooms in around the
// pointer.
void SlideshowPageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const std::optional<QImage> picture = pictureOf(m_page);
    if (event->button() != Qt::LeftButton || !picture || pageState() != PageState::ready) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (m_zoom.isZoomed()) {
        resetZoom();
        return;
    }
    // 100 %: one pixel of the picture on one pixel of the screen, or twice the fitted size when
    // the picture is smaller than the view.
    const qreal natural = picture->width() / devicePixelRatioF() / fittedSize(*picture).width();
    const qreal scale = natural > 1.01 ? natural : 2.0;
    setZoom(m_zoom.scaledTo(scale, event->position(), fittedSize(*picture), size()));
}
