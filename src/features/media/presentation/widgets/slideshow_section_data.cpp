/*
 * Builds the slideshow body around one shared current index. The page view fills a hand-placed
 * page area with previous and next arrows and a leave-full-screen button over it, and the
 * thumbnail strip sits under a one-pixel separator. Swipes, thumbnail clicks and arrow clicks only
 * write the index holder; its change signal runs followIndex, which clamps the index, sets the
 * arrows, marks the strip and moves the pages. The full-screen holder decides whether the strip or
 * the exit button shows, and the page controller is published one event-loop pass after
 * construction.
 */
#include "features/media/presentation/widgets/slideshow_section_data.h"

#include "core/di/service_locator.h"
#include "core/images/picture_loader.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/state/state_scope.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/domain/usecases/get_media_url_use_case.h"
#include "features/media/domain/usecases/load_media_image_bytes_use_case.h"
#include "features/media/domain/utils/slideshow_positions.h"
#include "features/media/presentation/controllers/slideshow_page_controller.h"
#include "features/media/presentation/widgets/slideshow_page_view.h"
#include "features/media/presentation/widgets/slideshow_thumbnail_strip.h"

#include <QEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The arrows are this many pixels square, and half of it, 24, is their corner radius, which makes
// them round.
constexpr int arrowSide = 48;
constexpr int overlayMargin = 16;

// Each overlay uses one text for its tooltip and its accessible name; disabled, its background
// fades to a faint disc, so an arrow at an end stays visible but dim.
QToolButton *overlayButton(const QIcon &icon, const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setFixedSize(arrowSide, arrowSide);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: %1px;"
                       " background: rgba(0, 0, 0, 110); }"
                       "QToolButton:hover, QToolButton:focus { background: rgba(80, 80, 80, 200); }"
                       "QToolButton:disabled { background: rgba(0, 0, 0, 40); }")
            .arg(arrowSide / 2));
    return button;
}

// The addresses are worked out for the user signed in now; none without one.
SlideshowPageView::Renditions urlsOf(const MediaEntity &media, const QString &patientId)
{
    // Any std::exception while resolving the services or building either address gives a default
    // Renditions instead of reaching the page view or the strip.
    try {
        const auto urls = sl().get<GetMediaUrlUseCase>();
        const QString userId = sl().get<GetCurrentIdUseCase>()->execute();
        return {urls->getPreviewUrl(media, patientId, userId),
                urls->getThumbnailUrl(media, patientId, userId)};
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

// The members are set up in declaration order, so m_patient and m_pageArea exist before the
// lambdas and overlays that use them. The lambdas copy the patient id rather than capture this.
SlideshowSectionData::SlideshowSectionData(PatientEntity patient, StateScope &scope,
                                           QList<MediaEntity> medias, int pendingCount, QWidget *parent)
    : QWidget(parent)
    , m_patient(std::move(patient))
    , m_index(scope.read(slideshowCurrentIndexStateProvider()))
    , m_fullscreen(scope.read(slideshowIsFullscreenStateProvider()))
    , m_controller(scope.read(slideshowPageControllerProvider()))
    , m_medias(std::move(medias))
    , m_pendingCount(pendingCount)
    , m_pageArea(new QWidget(this))
    , m_pages(new SlideshowPageView(
          sl().get<PictureLoader>(), sl().get<LoadMediaImageBytesUseCase>(),
          [patientId = m_patient.id()](const MediaEntity &media) { return urlsOf(media, patientId); },
          m_pageArea))
    , m_strip(new SlideshowThumbnailStrip(
          sl().get<PictureLoader>(),
          [patientId = m_patient.id()](const MediaEntity &media) {
              // The strip needs only the thumbnail address; the preview address is worked out and
              // dropped.
              return urlsOf(media, patientId).thumbnail;
          },
          this))
    , m_separator(new QWidget(this))
    , m_previous(overlayButton(AppIcons::icon(AppIcons::chevronLeft, Qt::white), previousText, m_pageArea))
    , m_next(overlayButton(AppIcons::icon(AppIcons::chevronRight, Qt::white), nextText, m_pageArea))
    , m_leaveFullscreen(
          overlayButton(AppIcons::icon(AppIcons::fullscreenExit, Qt::white), leaveFullscreenText, m_pageArea))
{
    // This name is what SlideshowSectionState::currentViewName reports while the slideshow shows.
    setObjectName(QStringLiteral("SlideshowSectionData"));
    // The page area has no layout; its resizes come through eventFilter, which places the pages
    // and overlays by hand.
    m_pageArea->installEventFilter(this);
    m_separator->setFixedHeight(1);
    m_separator->setStyleSheet(QStringLiteral("background: #2a2a2a;"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Stretch 1 gives the page area all the height left over after the separator and the strip.
    column->addWidget(m_pageArea, 1);
    column->addWidget(m_separator);
    column->addWidget(m_strip);

    // Both views get the same list and pending count, so an index names the same item in each,
    // with the pending pictures first.
    m_pages->setItems(m_medias, m_pendingCount);
    m_strip->setItems(m_medias, m_pendingCount);
    // The pages start where the index is.
    const int start = currentIndex();
    // A jump, not an animation, so the slideshow opens on the item without sliding to it.
    m_pages->jumpToPage(start);
    m_strip->setCurrentIndex(start);

    // Every source of movement only writes the index; followIndex is the one place that drives the
    // pages and the strip from it.
    connect(m_index.get(), &StateHolder::changed, this, &SlideshowSectionData::followIndex);
    connect(m_fullscreen.get(), &StateHolder::changed, this, &SlideshowSectionData::showFullscreen);
    connect(m_pages, &SlideshowPageView::currentPageChanged, this, &SlideshowSectionData::setIndex);
    connect(m_strip, &SlideshowThumbnailStrip::thumbnailClicked, this, &SlideshowSectionData::setIndex);
    connect(m_previous, &QToolButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_leaveFullscreen, &QToolButton::clicked, this, [this] { m_fullscreen->set(false); });
    // Both are run once here so the initial full-screen state and index apply without waiting for
    // a change.
    showFullscreen();
    followIndex();
    // Deferred one event-loop pass, by which time the strip has been laid out and has a width to
    // centre with.
    QTimer::singleShot(0, this, &SlideshowSectionData::afterFirstFrame);
}

bool SlideshowSectionData::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the page area matter here; the event still goes on to the base handling.
    if (watched == m_pageArea && event->type() == QEvent::Resize)
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void SlideshowSectionData::placeOverlays()
{
    // The pages fill the area; the arrows sit at its sides, the way out of full screen top right.
    const QRect area = m_pageArea->rect();
    m_pages->setGeometry(area);
    // Example: an area 1000 wide and 600 high puts both arrows at y = (600 - 48) / 2 = 276, the
    // next arrow at x = 1000 - 16 - 48 = 936, and the exit button at (936, 16).
    const int middle = (area.height() - arrowSide) / 2;
    m_previous->move(overlayMargin, middle);
    m_next->move(area.width() - overlayMargin - arrowSide, middle);
    m_leaveFullscreen->move(area.width() - overlayMargin - arrowSide, overlayMargin);
}

int SlideshowSectionData::itemCount() const
{
    return SlideshowPositions::itemCount(m_pendingCount, int(m_medias.size()));
}

int SlideshowSectionData::currentIndex() const
{
    // The stored index may be out of range after the list changes: with 5 items a stored 9 reads
    // as 4, and with no items the upper bound is max(0, -1) = 0.
    return std::clamp(m_index->value(), 0, std::max(0, itemCount() - 1));
}

void SlideshowSectionData::afterFirstFrame()
{
    // The controller holder receives a new SlideshowPageController built on this page view and the
    // patient id.
    m_controller->set(std::make_shared<SlideshowPageController>(m_pages, m_patient.id()));
    // The strip now has its width, so the current item is brought to its middle without animation.
    m_strip->jumpToIndex(currentIndex());
}

void SlideshowSectionData::setIndex(int index)
{
    m_index->set(index);
}

void SlideshowSectionData::step(int step)
{
    // Stepping starts from the clamped index, and SlideshowPositions::stepped is given the item
    // count to keep the result within the ends.
    setIndex(SlideshowPositions::stepped(currentIndex(), step, itemCount()));
}

void SlideshowSectionData::zoomBy(qreal factor)
{
    m_pages->zoomBy(factor);
}

void SlideshowSectionData::followIndex()
{
    // An index beyond the items (the list shrank) is the last item.
    const int index = currentIndex();
    // When the stored index is out of range, the clamped value is written back and the method
    // returns; the rest runs when the holder's change signal calls followIndex again with a value
    // that matches.
    if (index != m_index->value()) {
        m_index->set(index);
        return;
    }
    // Both arrows are disabled with a single item; with no items the index is 0 and the next
    // arrow's bound is -1, so both are disabled then too.
    m_previous->setEnabled(index > 0);
    m_next->setEnabled(index < itemCount() - 1);
    m_strip->setCurrentIndex(index);
    // The pages animate only when they are not there already, so an index set by a swipe does not
    // restart the move.
    if (m_pages->currentPage() != index)
        m_pages->animateToPage(index);
    // The strip's scroll waits one pass and reads the index only then, so it uses the width after
    // any layout change and the last index of a burst.
    QTimer::singleShot(0, this, [this] { m_strip->scrollToIndex(currentIndex()); });
}

void SlideshowSectionData::setItems(const QList<MediaEntity> &medias, int pendingCount)
{
    // The target is computed before the members are overwritten, because
    // SlideshowPositions::afterListChange needs both the old list and the new one.
    const std::optional<int> target =
        SlideshowPositions::afterListChange(m_index->value(), m_pendingCount, m_medias, pendingCount, medias);
    m_medias = medias;
    m_pendingCount = pendingCount;
    m_pages->setItems(m_medias, m_pendingCount);
    m_strip->setItems(m_medias, m_pendingCount);
    // If the list shrank, this clamps the index and resets the arrows before any deferred move.
    followIndex();
    if (target)
        QTimer::singleShot(0, this, [this, index = *target] { goTo(index); });
}

void SlideshowSectionData::goTo(int index)
{
    // The clamp is repeated because the list may have changed again before this deferred call
    // runs.
    index = std::clamp(index, 0, std::max(0, itemCount() - 1));
    // The pages jump: the move is the list's, not the user's.
    m_pages->jumpToPage(index);
    // When the index already holds the target, no change signal will come and the strip would not
    // scroll, so it is scrolled here; otherwise setIndex leads to followIndex, which finds the
    // pages already on the page and only scrolls the strip.
    if (index == m_index->value())
        m_strip->scrollToIndex(index);
    else
        setIndex(index);
}

void SlideshowSectionData::showFullscreen()
{
    const bool fullscreen = m_fullscreen->value();
    // The strip is hidden in full screen; while hidden it keeps index requests and jumps to them
    // once it shows again.
    m_separator->setVisible(!fullscreen);
    m_strip->setVisible(!fullscreen);
    m_leaveFullscreen->setVisible(fullscreen);
}
