/*
 * Paints a patient's pictures by hand on one viewport, as a scrolling grid of square tiles grouped
 * under day headings. setContent stores the groups and a count of pending tiles per day, and
 * relayout turns them into m_layout: tile rectangles in content coordinates, with pending tiles
 * first. paintEvent draws only what meets the visible band: a thumbnail from the loader's cache,
 * an error, or a ring while requestThumbnail loads it. Scrolling and relayout cancel loads for
 * tiles off screen, and one timer repaints only rings and fading tiles. Mouse presses become
 * clicks or MediaMimeData drags, and the arrow keys move an outline tracked by media id.
 */
#include "features/media/presentation/widgets/media_grid_view.h"

#include "core/http/http_cancel_token.h"
#include "core/images/picture_loader.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/progress_ring.h"
#include "core/utils/guarded_zone.h"
#include "features/media/presentation/widgets/media_mime_data.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QVariantAnimation>

namespace {

// The tiles' inset on both sides, also used as bottom room when the keyboard scrolls a tile into
// view.
constexpr int sideMargin = 16;
constexpr int headerHeight = 28;
constexpr int headerGap = 8;

// Logical side of the picture shown under the cursor while dragging.
constexpr int dragSide = 120;

constexpr int loadingRingDiameter = 20;
constexpr int pendingRingDiameter = 24;
constexpr int fadeMilliseconds = 200;

QRect ringRect(const QRect &tile, int diameter)
{
    // For example, a tile centred on (50, 50) with diameter 20 gives the square from (40, 40), 20
    // on a side.
    return QRect(tile.center() - QPoint(diameter / 2, diameter / 2), QSize(diameter, diameter));
}

// Ends with the error's text, or an empty text when the picture is in the cache.
QCoro::Task<> loadInto(QPointer<MediaGridView> view, std::shared_ptr<PictureLoader> loader, QString url,
                       QSize size, std::shared_ptr<HttpCancelToken> token, std::function<void(QString)> done)
{
    QString error;
    try {
        // The token lets cancelInvisibleRequests and the destructor stop the load early.
        co_await loader->load(url, size, PictureFit::Cover, token);
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
        // An exception without a message still marks the tile as failed, with a fallback text.
        if (error.isEmpty())
            error = QStringLiteral("Image illisible");
    }
    // If the view is destroyed or the token cancelled, the callback is skipped. A load cancelled
    // off screen is then neither failed nor faded, and it is requested again when the tile is
    // seen.
    if (view && !token->isCancelled())
        done(error);
}

void drawCovering(QPainter &painter, const QRect &target, const QImage &picture)
{
    // Takes the largest area of the target's shape that fits in the picture, from its centre. For
    // example, a 200 × 100 picture in a 100 × 100 tile gives the source square from (50, 0),
    // cutting 50 px from each side.
    const QSize covering = target.size().scaled(picture.size(), Qt::KeepAspectRatio);
    const QRect source(
        QPoint((picture.width() - covering.width()) / 2, (picture.height() - covering.height()) / 2),
        covering);
    painter.drawImage(target, picture, source);
}

} // namespace

MediaGridView::MediaGridView(std::shared_ptr<PictureLoader> loader, UrlOf thumbnailUrl, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_loader(std::move(loader))
    , m_thumbnailUrl(std::move(thumbnailUrl))
    , m_scroll(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("MediaGridView"));
    setAccessibleName(QStringLiteral("Photos du patient"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(32);
    m_scroll->setDuration(300);
    m_scroll->setEasingCurve(QEasingCurve::Linear);
    // The animation only supplies values; the scrollbar remains the view's position, so
    // scrollContentsBy runs as for any scroll.
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });
    // One clock drives the ring angle and every fade, so all rings turn together.
    m_clock.start();
    m_frames.setInterval(ProgressRing::frameMilliseconds);
    connect(&m_frames, &QTimer::timeout, this, &MediaGridView::nextFrame);
}

MediaGridView::~MediaGridView()
{
    // Cancels every load still running; loadInto also sees that the view is gone and skips its
    // callback.
    for (const auto &token : std::as_const(m_inFlight))
        token->cancel();
}

QString MediaGridView::dayTitle(const QDate &day)
{
    // Uses the locale's full day and month names, so in French the text starts with "lundi" on a
    // Monday.
    return QLocale().toString(day, QStringLiteral("dddd dd MMMM yyyy"));
}

QString MediaGridView::timeText(const QDateTime &date)
{
    // The h is quoted as a literal, giving for example 09h05 in local time.
    return date.toLocalTime().toString(QStringLiteral("HH'h'mm"));
}

void MediaGridView::setContent(const QList<MediaGroupModel> &groups, const QHash<QDate, int> &pendingByDay)
{
    m_groups = groups;
    m_pending = pendingByDay;
    // Failed urls are forgotten here, so their thumbnails are tried again on the next paint.
    m_failed.clear();
    // Fades of pictures that left the list would otherwise stay for good.
    const qint64 now = m_clock.elapsed();
    // Only fades that have started (value ≥ 0) and finished are dropped; −1 marks a thumbnail not
    // yet seen, which keeps its fade.
    m_fades.removeIf(
        [now](const auto &fade) { return fade.value() >= 0 && now - fade.value() >= fadeMilliseconds; });
    relayout();
}

void MediaGridView::setSelection(bool selectionMode, const QList<MediaEntity> &selected)
{
    m_selectionMode = selectionMode;
    m_selected.clear();
    for (const MediaEntity &media : selected)
        m_selected.insert(media.id());
    viewport()->update();
}

int MediaGridView::indexOfDay(const QDate &day) const
{
    for (int i = 0; i < m_groups.size(); ++i) {
        // Groups carry a QDateTime, and only its date part is compared; the index also addresses
        // m_layout, which relayout builds one entry per group.
        if (m_groups[i].date.date() == day)
            return i;
    }
    return -1;
}

void MediaGridView::scrollToGroup(int index)
{
    if (index < 0 || index >= m_layout.size())
        return;
    // Stopping first lets a second call start from wherever the running scroll had reached.
    m_scroll->stop();
    m_scroll->setStartValue(verticalScrollBar()->value());
    // Capped at the scrollbar's maximum, so a group near the end scrolls to the bottom instead of
    // past it.
    m_scroll->setEndValue(std::min(m_layout[index].top, verticalScrollBar()->maximum()));
    m_scroll->start();
}

bool MediaGridView::isAtTop() const
{
    return verticalScrollBar()->value() == 0;
}

QRect MediaGridView::tileRect(const QString &mediaId) const
{
    for (int g = 0; g < m_layout.size(); ++g) {
        for (const Tile &tile : m_layout[g].tiles) {
            // Pending tiles (media −1) have no entity and are skipped; the result is in viewport
            // coordinates, and empty when no tile shows that id.
            if (tile.media >= 0 && m_groups[g].medias[tile.media].id() == mediaId)
                return tile.rect.translated(0, -verticalScrollBar()->value());
        }
    }
    return {};
}

void MediaGridView::relayout()
{
    const int width = std::max(1, viewport()->width() - 2 * sideMargin);
    // At least one column however narrow; the cell side then stretches so the columns and gaps
    // fill the width exactly, but never drops below 16.
    const int columns = std::max(1, width / minCell);
    m_columns = columns;
    m_cellSide = std::max(16, (width - gap * (columns - 1)) / columns);
    m_layout.clear();
    int y = 0;
    for (int g = 0; g < m_groups.size(); ++g) {
        // 16 above the first group, 24 between groups and 16 below the last, the latter two added
        // at the end of each group.
        y += g == 0 ? 16 : 0;
        GroupLayout group;
        group.top = y;
        group.header = QRect(sideMargin, y, width, headerHeight);
        y += headerHeight + headerGap;
        const int pending = m_pending.value(m_groups[g].date.date());
        const int count = pending + int(m_groups[g].medias.size());
        // Pending tiles come first, then the pictures: with 2 pending and 3 pictures, tiles 0–1
        // get media −1 and tiles 2–4 get media 0–2.
        for (int i = 0; i < count; ++i) {
            const int row = i / columns;
            const int column = i % columns;
            const QRect rect(sideMargin + column * (m_cellSide + gap), y + row * (m_cellSide + gap),
                             m_cellSide, m_cellSide);
            group.tiles.append(Tile{rect, i < pending ? -1 : i - pending});
        }
        // Rounded up: 5 tiles in 4 columns take 2 rows, so 2 cells and 1 gap of height; a day with
        // no tiles takes only its header.
        const int rows = (count + columns - 1) / columns;
        y += rows * m_cellSide + std::max(0, rows - 1) * gap;
        y += g == m_groups.size() - 1 ? 16 : 24;
        m_layout.append(group);
    }
    m_contentHeight = y;
    verticalScrollBar()->setPageStep(viewport()->height());
    // The range is the content height minus one screen, and 0 when everything fits.
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    // Tiles that left the screen, or the list, no longer wait for their thumbnails.
    cancelInvisibleRequests();
    viewport()->update();
}

QRect MediaGridView::visibleContent() const
{
    // The viewport's band in content coordinates; every intersection test in this class uses it.
    return QRect(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
}

void MediaGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void MediaGridView::scrollContentsBy(int, int)
{
    // dx and dy are ignored: painting translates by the scroll value itself, so the whole viewport
    // is redrawn.
    viewport()->update();
    cancelInvisibleRequests();
}

void MediaGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect visible = visibleContent();
    // From here on, drawing uses content coordinates, the same as m_layout.
    painter.translate(0, -visible.top());
    QFont headerFont = font();
    headerFont.setWeight(QFont::DemiBold);
    headerFont.setPointSizeF(font().pointSizeF() * 1.1);
    QFont timeFont = font();
    timeFont.setPointSizeF(font().pointSizeF() * 0.85);
    const qreal ratio = devicePixelRatioF();
    // Cache lookups and requests use the same decodeSize as fadeProgress and dragPixmap.
    const QSize thumbnailSize = decodeSize();
    const int angle = ProgressRing::angleAt(m_clock.elapsed());
    bool moving = false; // a ring or a fade on screen

    for (int g = 0; g < m_layout.size(); ++g) {
        const GroupLayout &group = m_layout[g];
        if (group.header.intersects(visible)) {
            painter.setFont(headerFont);
            painter.setPen(AppThemeData::textColor());
            painter.drawText(group.header, Qt::AlignLeft | Qt::AlignVCenter,
                             dayTitle(m_groups[g].date.date()));
        }
        for (const Tile &tile : group.tiles) {
            if (!tile.rect.intersects(visible))
                continue;
            QPainterPath shape;
            shape.addRoundedRect(QRectF(tile.rect), 8, 8);
            // A pending tile has no picture: it gets a placeholder and a ring in the accent
            // colour.
            if (tile.media < 0) {
                painter.fillPath(shape, AppThemeData::placeholderColor());
                ProgressRing::paint(painter, ringRect(tile.rect, pendingRingDiameter),
                                    AppThemeData::primaryColor(), angle);
                moving = true;
                continue;
            }
            const MediaEntity &media = m_groups[g].medias[tile.media];
            const QString url = m_thumbnailUrl(media);
            painter.save();
            // Clipping to the rounded square gives the picture, the veil and the caption band
            // rounded corners.
            painter.setClipPath(shape);
            if (const std::optional<QImage> picture =
                    m_loader->cached(url, thumbnailSize, PictureFit::Cover)) {
                // While the picture fades, the placeholder is laid underneath so the picture fades
                // in over the tile colour.
                const qreal opacity = fadeOpacity(url);
                if (opacity < 1.0) {
                    painter.fillRect(tile.rect, AppThemeData::placeholderColor());
                    moving = true;
                }
                painter.setOpacity(opacity);
                drawCovering(painter, tile.rect, *picture);
                painter.setOpacity(1.0);
            } else if (m_failed.contains(url)) {
                painter.fillRect(tile.rect, AppThemeData::errorSurfaceColor());
                const QRect sign(tile.rect.center() - QPoint(14, 22), QSize(28, 28));
                painter.drawPixmap(
                    sign, AppIcons::pixmap(AppIcons::brokenImage, 28, AppThemeData::errorColor(), ratio));
                painter.setPen(AppThemeData::errorColor());
                painter.drawText(tile.rect.adjusted(0, 40, 0, 0), Qt::AlignHCenter | Qt::AlignVCenter,
                                 QStringLiteral("Erreur"));
            } else {
                painter.fillRect(tile.rect, AppThemeData::placeholderColor());
                ProgressRing::paint(painter, ringRect(tile.rect, loadingRingDiameter),
                                    AppThemeData::mutedColor(), angle);
                // Requesting from paint means only tiles that are actually drawn load thumbnails;
                // requestThumbnail drops repeats.
                requestThumbnail(url, thumbnailSize.width());
                moving = true;
            }
            // A 23 px band across the bottom of the tile holds the time.
            const QRect band(tile.rect.left(), tile.rect.bottom() - 22, tile.rect.width(), 23);
            painter.fillRect(band, AppThemeData::pictureCaptionColor());
            painter.setFont(timeFont);
            painter.setPen(Qt::white);
            painter.drawText(band, Qt::AlignCenter, timeText(media.lastModifiedDate()));
            if (m_selected.contains(media.id())) {
                painter.fillRect(tile.rect, AppThemeData::selectionVeilColor());
                const QRect check(tile.rect.center() - QPoint(24, 24), QSize(48, 48));
                painter.drawPixmap(check, AppIcons::pixmap(AppIcons::checkCircle, 48, Qt::white, ratio));
            }
            painter.restore();
            // Drawn after restore so the outline is not clipped; the 1.5 px inset keeps the 3 px
            // pen inside the tile.
            if (hasFocus() && media.id() == m_keyboardMediaId) {
                painter.setPen(QPen(AppThemeData::primaryColor(), 3));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(QRectF(tile.rect).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
            }
        }
    }
    // The timer is only started here; nextFrame stops it once nothing moves.
    if (moving && !m_frames.isActive())
        m_frames.start();
}

qreal MediaGridView::fadeOpacity(const QString &url)
{
    const auto fade = m_fades.find(url);
    if (fade == m_fades.end())
        return 1.0;
    const qint64 now = m_clock.elapsed();
    // From the first frame that shows it: a thumbnail that arrived off screen fades in once seen.
    if (*fade < 0)
        *fade = now;
    // For example, a fade started at 1000 ms and painted at 1100 ms gives 100 / 200 = 0.5.
    const qreal progress = qreal(now - *fade) / fadeMilliseconds;
    if (progress < 1.0)
        return progress;
    // A finished fade is removed, so later paints skip the placeholder under the picture.
    m_fades.erase(fade);
    return 1.0;
}

QRegion MediaGridView::animatedRegion() const
{
    QRegion region;
    const QRect visible = visibleContent();
    for (int g = 0; g < m_layout.size(); ++g) {
        const GroupLayout &group = m_layout[g];
        // Groups run from top to bottom: groups with no tiles or ending above the view are
        // skipped, and the first group starting below the view ends the walk.
        if (group.tiles.isEmpty() || group.tiles.last().rect.bottom() < visible.top())
            continue;
        if (group.tiles.first().rect.top() > visible.bottom())
            break;
        for (const Tile &tile : group.tiles) {
            if (!tile.rect.intersects(visible))
                continue;
            // A pixel around the rings for their smoothed edges.
            if (tile.media < 0) {
                region += ringRect(tile.rect, pendingRingDiameter).adjusted(-1, -1, 1, 1);
                continue;
            }
            const QString url = m_thumbnailUrl(m_groups[g].medias[tile.media]);
            // A fading tile needs all of it repainted; a loading tile only needs its ring.
            if (m_fades.contains(url))
                region += tile.rect;
            else if (m_inFlight.contains(url))
                region += ringRect(tile.rect, loadingRingDiameter).adjusted(-1, -1, 1, 1);
        }
    }
    // Shifted back to viewport coordinates for update().
    return region.translated(0, -visible.top());
}

void MediaGridView::nextFrame()
{
    // A hidden view animates nothing, so the timer stops until a later paint starts it again.
    const QRegion region = isVisible() ? animatedRegion() : QRegion();
    if (region.isEmpty()) {
        m_frames.stop();
        return;
    }
    viewport()->update(region);
}

void MediaGridView::hideEvent(QHideEvent *event)
{
    // Painting again once shown starts the frames again if something still moves.
    m_frames.stop();
    QAbstractScrollArea::hideEvent(event);
}

void MediaGridView::requestThumbnail(const QString &url, int side)
{
    // One load per url, however many paints or tiles ask for it.
    if (m_inFlight.contains(url))
        return;
    auto token = std::make_shared<HttpCancelToken>();
    m_inFlight.insert(url, token);
    ++m_requests;
    const QPointer<MediaGridView> self(this);
    GuardedZone::spawn(
        loadInto(self, m_loader, url, QSize(side, side), token, [self, url](const QString &error) {
            self->m_inFlight.remove(url);
            if (error.isEmpty())
                self->m_fades.insert(url, -1);
            else
                self->m_failed.insert(url, error);
            self->viewport()->update();
        }));
}

void MediaGridView::cancelInvisibleRequests()
{
    if (m_inFlight.isEmpty())
        return;
    // A url shown by any visible tile keeps its load, even when another tile with the same url is
    // off screen.
    QSet<QString> visibleUrls;
    const QRect visible = visibleContent();
    for (int g = 0; g < m_layout.size(); ++g) {
        for (const Tile &tile : m_layout[g].tiles) {
            if (tile.media >= 0 && tile.rect.intersects(visible))
                visibleUrls.insert(m_thumbnailUrl(m_groups[g].medias[tile.media]));
        }
    }
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (!visibleUrls.contains(it.key())) {
            it.value()->cancel();
            // The entry is removed as well as cancelled, so the tile asks again when it comes back
            // into view.
            it = m_inFlight.erase(it);
        } else {
            ++it;
        }
    }
}

const MediaEntity *MediaGridView::mediaAt(const QPoint &viewportPoint) const
{
    // Viewport points become content coordinates by adding the scroll value.
    const QPoint point = viewportPoint + QPoint(0, verticalScrollBar()->value());
    for (int g = 0; g < m_layout.size(); ++g) {
        for (const Tile &tile : m_layout[g].tiles) {
            if (tile.media >= 0 && tile.rect.contains(point))
                return &m_groups[g].medias[tile.media];
        }
    }
    return nullptr;
}

QString MediaGridView::thumbnailError(const MediaEntity &media) const
{
    // Empty when the thumbnail has not failed.
    return m_failed.value(m_thumbnailUrl(media));
}

QSize MediaGridView::decodeSize() const
{
    const qreal ratio = devicePixelRatioF();
    // For example, 120 px cells at a device pixel ratio of 2 decode at 240 × 240.
    return {qRound(m_cellSide * ratio), qRound(m_cellSide * ratio)};
}

const MediaEntity *MediaGridView::mediaWithId(const QString &mediaId) const
{
    for (const MediaGroupModel &group : m_groups) {
        for (const MediaEntity &media : group.medias) {
            if (media.id() == mediaId)
                return &media;
        }
    }
    return nullptr;
}

bool MediaGridView::isLoading(const QString &mediaId) const
{
    const MediaEntity *media = mediaWithId(mediaId);
    return media && m_inFlight.contains(m_thumbnailUrl(*media));
}

qreal MediaGridView::fadeProgress(const QString &mediaId) const
{
    const MediaEntity *media = mediaWithId(mediaId);
    if (!media)
        return 0.0;
    const QString url = m_thumbnailUrl(*media);
    // 0 while loading, or while the thumbnail is not in the cache at the paint size.
    if (m_inFlight.contains(url) || !m_loader->cached(url, decodeSize(), PictureFit::Cover))
        return 0.0;
    const auto fade = m_fades.constFind(url);
    // No entry means the fade is over or never ran.
    if (fade == m_fades.cend())
        return 1.0;
    // −1 means the tile has not been drawn yet; unlike fadeOpacity, reading the progress here
    // never starts the fade.
    if (*fade < 0)
        return 0.0;
    return std::min(1.0, qreal(m_clock.elapsed() - *fade) / fadeMilliseconds);
}

QPixmap MediaGridView::dragPixmap(const MediaEntity &media) const
{
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels, so the drag image stays sharp on high-density screens.
    QPixmap pixmap(QSize(dragSide, dragSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect square(0, 0, dragSide, dragSide);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(square), 8, 8);
    painter.setClipPath(shape);
    if (const std::optional<QImage> picture =
            m_loader->cached(m_thumbnailUrl(media), decodeSize(), PictureFit::Cover))
        drawCovering(painter, square, *picture);
    else
        painter.fillRect(square, AppThemeData::placeholderColor());
    return pixmap;
}

void MediaGridView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button can become a click or a drag.
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPosition = event->position().toPoint();
    // A press on a picture moves the keyboard tile there, so the arrow keys continue from it.
    if (const MediaEntity *media = mediaAt(m_pressPosition))
        m_keyboardMediaId = media->id();
    QAbstractScrollArea::mousePressEvent(event);
}

void MediaGridView::mouseMoveEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mouseMoveEvent(event);
    // A drag starts only after a left press has moved the application's start-drag distance,
    // measured as a manhattan length.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false; // the drag replaces the click
    // The picture under the press, not under the current cursor, is the one dragged.
    const MediaEntity *media = mediaAt(m_pressPosition);
    if (!media)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(new MediaMimeData(*media));
    drag->setPixmap(dragPixmap(*media));
    drag->setHotSpot(QPoint(dragSide / 2, dragSide / 2));
    // exec runs until the drop is over; nothing is removed from the grid afterwards.
    drag->exec(Qt::CopyAction);
}

void MediaGridView::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that turned into a drag was reset in mouseMoveEvent, so no click follows it; the
    // picture is looked up at the release point.
    const bool click = m_pressed && event->button() == Qt::LeftButton;
    m_pressed = false;
    if (click) {
        if (const MediaEntity *media = mediaAt(event->position().toPoint()))
            Q_EMIT mediaClicked(*media);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void MediaGridView::contextMenuEvent(QContextMenuEvent *event)
{
    // Pending tiles and gaps open no menu.
    if (const MediaEntity *media = mediaAt(event->pos()))
        Q_EMIT mediaMenuRequested(*media, event->globalPos());
}

QList<QPair<int, int>> MediaGridView::mediaTiles() const
{
    // Pairs of group and tile index in reading order, with pending tiles left out; the keyboard
    // moves along this list.
    QList<QPair<int, int>> tiles;
    for (int g = 0; g < m_layout.size(); ++g) {
        for (int t = 0; t < m_layout[g].tiles.size(); ++t) {
            if (m_layout[g].tiles[t].media >= 0)
                tiles.append({g, t});
        }
    }
    return tiles;
}

void MediaGridView::moveKeyboardTile(int step)
{
    const QList<QPair<int, int>> tiles = mediaTiles();
    if (tiles.isEmpty())
        return;
    int at = -1;
    for (int i = 0; i < tiles.size() && at < 0; ++i) {
        const auto [g, t] = tiles[i];
        if (m_groups[g].medias[m_layout[g].tiles[t].media].id() == m_keyboardMediaId)
            at = i;
    }
    // Steps run along the flat list across days, clamped at both ends, and an id not found starts
    // at the first picture. For example, with 4 columns, a day of 2 then a day of 4: Up from the
    // second day's first picture (index 2) clamps to index 0.
    const int next = at < 0 ? 0 : std::clamp(at + step, 0, int(tiles.size()) - 1);
    const auto [g, t] = tiles[next];
    m_keyboardMediaId = m_groups[g].medias[m_layout[g].tiles[t].media].id();
    const QRect rect = m_layout[g].tiles[t].rect;
    // The tile, and its day's header for the first row, in view.
    const bool firstRow = rect.top() == m_layout[g].tiles.first().rect.top();
    // On the first row of a day, the day's header is brought into view as well.
    const int top = firstRow ? m_layout[g].header.top() : rect.top();
    if (top < verticalScrollBar()->value())
        verticalScrollBar()->setValue(top);
    else if (rect.bottom() > verticalScrollBar()->value() + viewport()->height())
        verticalScrollBar()->setValue(rect.bottom() - viewport()->height() + sideMargin);
    viewport()->update();
}

void MediaGridView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        moveKeyboardTile(-1);
        return;
    case Qt::Key_Right:
        moveKeyboardTile(1);
        return;
    case Qt::Key_Up:
        moveKeyboardTile(-m_columns);
        return;
    case Qt::Key_Down:
        moveKeyboardTile(m_columns);
        return;
    case Qt::Key_Home:
        // Clearing the id makes the lookup fail, so step 0 lands on the first picture.
        m_keyboardMediaId.clear();
        moveKeyboardTile(0);
        return;
    default:
        break;
    }
    const QRect tile = tileRect(m_keyboardMediaId);
    // The keyboard tile may be off screen; mediaAt turns the translated rectangle back into
    // content coordinates all the same. An empty rectangle means there is no keyboard tile.
    const MediaEntity *media = tile.isEmpty() ? nullptr : mediaAt(tile.center());
    if (!media) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Enter, Return and Space act like a click, and the Menu key opens the menu at the tile's
    // centre; other keys go to the scroll area, which scrolls.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        Q_EMIT mediaClicked(*media);
    else if (event->key() == Qt::Key_Menu)
        Q_EMIT mediaMenuRequested(*media, viewport()->mapToGlobal(tile.center()));
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void MediaGridView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Reached by the keyboard: start on the first tile on screen unless it is already on one.
    const QRect tile = tileRect(m_keyboardMediaId);
    if (tile.isEmpty() || !viewport()->rect().intersects(tile)) {
        m_keyboardMediaId.clear();
        for (const auto &[g, t] : mediaTiles()) {
            if (m_layout[g].tiles[t].rect.intersects(visibleContent())) {
                m_keyboardMediaId = m_groups[g].medias[m_layout[g].tiles[t].media].id();
                break;
            }
        }
    }
    viewport()->update();
}

void MediaGridView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Repaints to remove the outline, which is drawn only while the view has focus.
    viewport()->update();
}
