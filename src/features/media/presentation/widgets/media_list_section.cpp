/*
 * Builds a patient's picture section as a stack of four pages (loading, error, the empty view
 * inside a drop zone, the data view inside another) driven by the shared media list and the
 * pending camera pictures. Changes to either holder are folded by scheduleShowState into one
 * queued showState, which picks the page, merges the pending pictures into the day groups, feeds
 * the grid and calendar, and scrolls to the top on new arrivals. A requested day travels from the
 * scroll-date holder into m_pendingDay and is scrolled to only once that day is listed and the
 * grid is visible; each resize and each state pass retries it. A click toggles the selection,
 * opens an error dialog or opens the slideshow, and the tile menu runs copy, download or delete
 * through the controller.
 */
#include "features/media/presentation/widgets/media_list_section.h"

#include "core/di/service_locator.h"
#include "core/images/picture_loader.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/helpers/menu_awaiter.h"
#include "core/presentation/menus/app_menu.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/state_message_view.h"
#include "core/state/state_scope.h"
#include "core/utils/guarded_zone.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/application/providers/gateway_pending_media_provider.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/application/providers/slideshow_state_providers.h"
#include "features/media/domain/usecases/get_media_url_use_case.h"
#include "features/media/domain/utils/media_utils.h"
#include "features/media/presentation/controllers/media_controller.h"
#include "features/media/presentation/pages/slideshow_page.h"
#include "features/media/presentation/providers/media_list_view_providers.h"
#include "features/media/presentation/providers/media_selection_notifier.h"
#include "features/media/presentation/widgets/media_calendar.h"
#include "features/media/presentation/widgets/media_comparison_drop_zone.h"
#include "features/media/presentation/widgets/media_grid_view.h"
#include "features/media/presentation/widgets/media_image_error_dialog.h"
#include "features/media/presentation/widgets/media_image_variant_menu.h"
#include "features/media/presentation/widgets/media_list_drop_zone.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Toast text shown after a copy from the tile menu succeeds.
const QString copiedText = QStringLiteral("Copié dans le presse-papier");

// none must stay first: choiceOf turns action index i into Choice(i + 1), so the enumerators after
// none must follow the order of the actions in tileMenu.
enum class TileChoice
{
    none,
    copy,
    download,
    remove
};

// A menu with one action per choice, in the order of the choices after "none".
template <typename Choice> struct ChoiceMenu
{
    AppMenu *menu;
    QList<QAction *> actions;

    Choice choiceOf(const QAction *chosen) const
    {
        const qsizetype index = actions.indexOf(chosen);
        // With actions {copy, download, remove}, picking "Télécharger" gives index 1 and so
        // Choice(2), download; a null or unlisted action gives -1 and so none.
        return index < 0 ? Choice::none : Choice(index + 1);
    }
};

ChoiceMenu<TileChoice> tileMenu(QWidget *parent)
{
    auto *menu = new AppMenu(parent);
    menu->setObjectName(QStringLiteral("mediaTileMenu"));
    QAction *copy = menu->addAction(QStringLiteral("Copier"));
    QAction *download = menu->addAction(QStringLiteral("Télécharger"));
    menu->addSeparator();
    QAction *remove = menu->addDestructiveAction(QStringLiteral("Supprimer"));
    // The action list follows TileChoice's order after none; the separator is not an action in the
    // list, so it shifts no index.
    return {menu, {copy, download, remove}};
}

template <typename Choice> QCoro::Task<Choice> ask(ChoiceMenu<Choice> menu, QPoint position)
{
    // A dismissed menu yields an action that is not in the list, which choiceOf maps to none.
    const QAction *chosen = co_await MenuAwaiter::choose(menu.menu, position);
    co_return menu.choiceOf(chosen);
}

} // namespace

// m_grid starts null because it needs the thumbnail function built in the body; each drop zone
// wraps one view, and the stack holds the zones rather than m_empty and m_data themselves.
MediaListSection::MediaListSection(PatientEntity patient, StateScope &scope, QWidget *parent)
    : QWidget(parent)
    , m_patient(std::move(patient))
    , m_scope(scope)
    , m_list(scope.read(mediaListNotifierProvider(), m_patient.id()))
    , m_pending(scope.read(gatewayPendingMediaProvider(), m_patient.id()))
    , m_pages(new QStackedWidget(this))
    , m_loading(new StateMessageView(StateMessageView::Kind::loading,
                                     QStringLiteral("Chargement de la liste des photos..."), m_pages))
    , m_error(new StateMessageView(StateMessageView::Kind::error, QString(), m_pages))
    , m_empty(new StateMessageView(StateMessageView::Kind::empty,
                                   QStringLiteral("Ce patient n'a encore aucune photo"), m_pages))
    , m_data(new QWidget(m_pages))
    , m_emptyZone(new MediaListDropZone(m_empty, m_patient, m_pages))
    , m_dataZone(new MediaListDropZone(m_data, m_patient, m_pages))
    , m_grid(nullptr)
    , m_side(new QWidget(m_data))
    , m_calendar(new MediaCalendar(m_side))
    , m_comparisonSlot(new QWidget(m_side))
{
    setObjectName(QStringLiteral("MediaListSection"));
    m_loading->setObjectName(QStringLiteral("MediaListSectionLoading"));
    m_error->setObjectName(QStringLiteral("MediaListSectionError"));
    m_empty->setObjectName(QStringLiteral("MediaListSectionEmpty"));
    m_data->setObjectName(QStringLiteral("MediaListSectionData"));

    // Captured by value, so the thumbnail function does not reach back into the section.
    const QString patientId = m_patient.id();
    // Empty once no user is signed in any more: the tiles and the tray's squares stay grey.
    const auto thumbnailUrl = [patientId](const MediaEntity &media) {
        try {
            return sl().get<GetMediaUrlUseCase>()->getThumbnailUrl(
                media, patientId, sl().get<GetCurrentIdUseCase>()->execute());
        } catch (const std::exception &) {
            return QString();
        }
    };
    // The grid and the comparison tray share one thumbnail function, so both turn grey together
    // when it returns empty.
    m_grid = new MediaGridView(sl().get<PictureLoader>(), thumbnailUrl, m_data);
    m_comparisonSlot->setObjectName(QStringLiteral("MediaComparisonDropZoneSlot"));
    auto *comparisonColumn = new QVBoxLayout(m_comparisonSlot);
    comparisonColumn->setContentsMargins(0, 0, 0, 0);
    comparisonColumn->addWidget(
        new MediaComparisonDropZone(m_patient, scope, thumbnailUrl, m_comparisonSlot));
    auto *sideColumn = new QVBoxLayout(m_side);
    sideColumn->setContentsMargins(0, 16, 16, 16);
    sideColumn->setSpacing(16);
    sideColumn->addWidget(m_calendar);
    sideColumn->addWidget(m_comparisonSlot);
    sideColumn->addStretch();
    // Fixed width, so placeCalendar's 1000-pixel threshold leaves the grid at least 740 pixels
    // beside it.
    m_side->setFixedWidth(260);
    // Shown once the section knows its size: a page still being built must not ask the window for
    // the calendar's and the tray's height.
    m_side->hide();
    auto *dataRow = new QHBoxLayout(m_data);
    dataRow->setContentsMargins(0, 0, 0, 0);
    dataRow->setSpacing(4);
    dataRow->addWidget(m_grid, 1);
    dataRow->addWidget(m_side);

    // The order here does not matter: the page is always chosen with setCurrentWidget.
    m_pages->addWidget(m_loading);
    m_pages->addWidget(m_error);
    m_pages->addWidget(m_emptyZone);
    m_pages->addWidget(m_dataZone);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pages);

    const auto selection = scope.read(mediaSelectionNotifierProvider());
    const auto scrollDate = scope.read(mediaListScrollDateProvider(), patientId);
    // List and pending changes go through the scheduler; selection changes are cheap and applied
    // at once.
    connect(m_list.get(), &StateHolder::changed, this, &MediaListSection::scheduleShowState);
    connect(m_pending.get(), &StateHolder::changed, this, &MediaListSection::scheduleShowState);
    connect(selection.get(), &StateHolder::changed, this, &MediaListSection::updateSelection);
    // Only the section on screen takes the day: the patient may also be open on a page below, or
    // on a page that is fading out.
    connect(scrollDate.get(), &StateHolder::changed, this, [this] {
        if (isVisible() && !Navigator::isOnLeavingPage(this))
            takeScrollDate();
    });
    // Retry only refreshes the notifier; the page then follows the list's state through its change
    // signal.
    connect(m_error, &StateMessageView::retryRequested, this,
            [this] { GuardedZone::spawn(m_list->refresh()); });
    connect(m_calendar, &MediaCalendar::daySelected, this, &MediaListSection::showDay);
    connect(m_grid, &MediaGridView::mediaClicked, this, &MediaListSection::onMediaClicked);
    connect(m_grid, &MediaGridView::mediaMenuRequested, this,
            [this](const MediaEntity &media, const QPoint &position) {
                // Read at click time, so the menu stays closed for as long as selection mode is
                // on.
                if (!m_scope.read(mediaSelectionNotifierProvider())->isSelectionMode())
                    GuardedZone::spawn(openMenu(media, position));
            });
    // Run directly once so the page and selection match the current state before any change
    // arrives.
    showState();
    updateSelection();
}

// The drop zones report the names of the views they wrap, so callers only ever see the four names
// given in the header.
QString MediaListSection::currentViewName() const
{
    const QWidget *current = m_pages->currentWidget();
    if (current == m_emptyZone)
        return m_empty->objectName();
    return current == m_dataZone ? m_data->objectName() : current->objectName();
}

MediaListDropZone *MediaListSection::currentDropZone() const
{
    // The loading and error pages are not drop zones, so the cast gives null for them.
    return qobject_cast<MediaListDropZone *>(m_pages->currentWidget());
}

bool MediaListSection::isCalendarShown() const
{
    // isHidden reads the widget's own flag, so the answer does not depend on the section itself
    // being on screen.
    return !m_side->isHidden();
}

void MediaListSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can both change the calendar's rule and give the grid its first size, so the
    // pending day is retried, queued until the layout has applied.
    placeCalendar();
    if (m_pendingDay)
        QTimer::singleShot(0, this, &MediaListSection::showPendingDay);
}

void MediaListSection::placeCalendar()
{
    // Both bounds are inclusive: at 1000×400 the calendar shows, at 999×600 or 1200×399 it hides.
    m_side->setVisible(width() >= 1000 && height() >= 400);
}

void MediaListSection::scheduleShowState()
{
    // One showState per event-loop pass; the flag is cleared at the start of showState, so a
    // change made during it schedules a new pass.
    if (m_showStateScheduled)
        return;
    m_showStateScheduled = true;
    QMetaObject::invokeMethod(this, &MediaListSection::showState, Qt::QueuedConnection);
}

void MediaListSection::showState()
{
    m_showStateScheduled = false;
    const MediaListState &state = m_list->state();
    if (state.isLoading()) {
        m_pages->setCurrentWidget(m_loading);
        return;
    }
    if (state.hasError()) {
        m_error->setError(state.error());
        m_pages->setCurrentWidget(m_error);
        return;
    }
    const QList<MediaEntity> &medias = state.value();
    const QMap<QString, QDateTime> pending = m_pending->value();
    if (medias.isEmpty() && pending.isEmpty()) {
        m_pages->setCurrentWidget(m_emptyZone);
        // Forgets the last top picture and pending count, so the next list with pictures counts as
        // news and scrolls to the top.
        m_firstId.clear();
        m_pendingCount = 0;
        return;
    }

    QList<MediaGroupModel> groups = MediaUtils::groupMediaByDate(medias);
    QHash<QDate, int> pendingByDay;
    // Pending pictures are counted per local day: three found on the same local day give
    // pendingByDay[day] == 3.
    for (const QDateTime &found : pending)
        ++pendingByDay[found.toLocalTime().date()];
    for (auto it = pendingByDay.cbegin(); it != pendingByDay.cend(); ++it) {
        const bool hasGroup = std::any_of(groups.cbegin(), groups.cend(), [&](const MediaGroupModel &group) {
            return group.date.date() == it.key();
        });
        // A day with only pending pictures gets an empty group at local midnight, so the grid has
        // a place to show them.
        if (!hasGroup)
            groups.append(MediaGroupModel{it.key().startOfDay(Qt::LocalTime), {}});
    }
    // Newest day first, compared by date alone; scrollToGroup(0) below relies on index 0 being the
    // latest day.
    std::sort(groups.begin(), groups.end(), [](const MediaGroupModel &a, const MediaGroupModel &b) {
        return a.date.date() > b.date.date();
    });
    m_grid->setContent(groups, pendingByDay);

    // Only days with listed pictures are marked on the calendar; groups that hold only pending
    // pictures are left out.
    QSet<QDate> days;
    for (const MediaGroupModel &group : groups) {
        if (!group.medias.isEmpty())
            days.insert(group.date.date());
    }
    m_calendar->setDaysWithMedia(days);
    m_pages->setCurrentWidget(m_dataZone);
    // Applies the size rule now that the data page, which holds the calendar, is current.
    placeCalendar();

    // New pictures arrive at the top: show them unless the user is already there.
    const QString firstId = medias.isEmpty() ? QString() : medias.first().id();
    // For example, the pending count going from 1 to 2, the top picture changing from "a" to "b",
    // or a first picture appearing all count as news; a falling pending count with the same top
    // picture does not.
    const bool moreNews = int(pending.size()) > m_pendingCount ||
                          (m_firstId.isEmpty() && !firstId.isEmpty()) ||
                          (!m_firstId.isEmpty() && firstId != m_firstId);
    m_firstId = firstId;
    m_pendingCount = int(pending.size());
    if (moreNews && !m_grid->isAtTop())
        QTimer::singleShot(0, m_grid, [grid = m_grid] { grid->scrollToGroup(0); });
    if (m_pendingDay)
        QTimer::singleShot(0, this, &MediaListSection::showPendingDay);
}

void MediaListSection::updateSelection()
{
    const auto selection = m_scope.read(mediaSelectionNotifierProvider());
    // The whole selection is pushed on every change rather than a difference.
    m_grid->setSelection(selection->isSelectionMode(), selection->selected());
}

void MediaListSection::showDay(const QDate &day)
{
    m_grid->scrollToGroup(m_grid->indexOfDay(day));
}

void MediaListSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    takeScrollDate(); // perhaps set before this section showed
}

void MediaListSection::takeScrollDate()
{
    const auto scrollDate = m_scope.read(mediaListScrollDateProvider(), m_patient.id());
    // The date is consumed: clearing it in the holder stops the other sections of this patient
    // from taking it too, and stops a later show from scrolling there again.
    if (const std::optional<QDate> day = scrollDate->value()) {
        m_pendingDay = day;
        scrollDate->set(std::nullopt);
        QTimer::singleShot(0, this, &MediaListSection::showPendingDay);
    }
}

void MediaListSection::showPendingDay()
{
    // Kept until the pictures of that day are listed (the list may still be loading) and the
    // grid has its size (a page that opens lays itself out after this section was built).
    if (!m_pendingDay || m_grid->indexOfDay(*m_pendingDay) < 0 || !m_grid->isVisible())
        return;
    // Cleared before scrolling, so later resizes and state passes do not pull the grid back to
    // this day.
    showDay(*std::exchange(m_pendingDay, std::nullopt));
}

void MediaListSection::onMediaClicked(const MediaEntity &media)
{
    const auto selection = m_scope.read(mediaSelectionNotifierProvider());
    // In selection mode a click only toggles the picture; it never opens anything.
    if (selection->isSelectionMode()) {
        selection->toggleMediaSelection(media);
        return;
    }
    // A tile whose thumbnail failed opens the error details instead of the slideshow.
    if (const QString error = m_grid->thumbnailError(media); !error.isEmpty()) {
        auto *details = new MediaImageErrorDialog(media.id(), error, window());
        details->setAttribute(Qt::WA_DeleteOnClose);
        details->open();
        return;
    }
    openSlideshow(media);
}

void MediaListSection::openSlideshow(const MediaEntity &media)
{
    Navigator *navigator = Navigator::root();
    // Empty while loading or in error, so the search fails and nothing opens.
    const QList<MediaEntity> medias = m_list->state().valueOr({});
    const auto found = std::find_if(medias.cbegin(), medias.cend(),
                                    [&](const MediaEntity &listed) { return listed.id() == media.id(); });
    if (!navigator || found == medias.cend())
        return;
    // The pending camera pictures come first in the slideshow.
    const int index = int(m_pending->value().size()) + int(found - medias.cbegin());
    // Set in the shared state before the push, so the new page and its bar start on this picture.
    m_scope.read(slideshowCurrentIndexStateProvider())->set(index);
    navigator->push(new SlideshowPage(livePatient(), index));
}

PatientEntity MediaListSection::livePatient() const
{
    return ::livePatient(m_scope, m_patient);
}

QCoro::Task<> MediaListSection::openMenu(MediaEntity media, QPoint position)
{
    // The section may be destroyed while a menu or confirmation is awaited; every resumption
    // checks self before touching it.
    const QPointer<MediaListSection> self(this);
    const TileChoice choice = co_await ask(tileMenu(this), position);
    if (!self || choice == TileChoice::none)
        co_return;
    try {
        // Any exception from the locator or the controller ends in an error toast, if the section
        // still exists.
        const auto controller = sl().get<MediaController>();
        if (choice == TileChoice::remove) {
            // Delete returns here, so the image-variant menu is only asked for copy and download.
            co_await controller->deleteMediaWithConfirmation(this, media, livePatient(), m_scope);
            co_return;
        }
        const std::optional<MediaImageVariant> variant =
            co_await MediaImageVariantMenu::choose(this, position);
        if (!self || !variant)
            co_return;
        const QString userId = sl().get<GetCurrentIdUseCase>()->execute();
        if (choice == TileChoice::copy) {
            if (*variant == MediaImageVariant::raw)
                co_await controller->copyMediaRaw(this, media, m_patient.id(), userId);
            else
                co_await controller->copyMediaPreview(this, media, m_patient.id(), userId);
            // Only a copy confirms with a toast; downloads end silently here.
            if (self)
                SnackbarController::showMessageSnackbar(self, copiedText);
        } else if (*variant == MediaImageVariant::raw) {
            co_await controller->downloadMediaRaw(media, m_patient.id(), userId);
        } else {
            co_await controller->downloadMediaPreview(media, m_patient.id(), userId);
        }
    } catch (const std::exception &error) {
        if (self)
            SnackbarController::showErrorSnackbar(self, error);
    }
}
