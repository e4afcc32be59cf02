/*
 * Builds the slideshow's bar and keeps it in step with shared state: a change to the media list,
 * the pending pictures, the current index, the fullscreen flag, the patient list or the user
 * settings reruns refreshState, which rebuilds the title, the fullscreen switch and the visibility
 * of the picture actions. Action buttons go through run, which resolves the current media at click
 * time and spawns the action as a guarded coroutine whose exceptions become error toasts. Each
 * action that awaits a menu or a confirmation holds a QPointer and stops if the bar is gone;
 * removal also checks that the slideshow is still on screen before moving the index or closing.
 */
#include "features/media/presentation/widgets/slideshow_app_bar.h"

#include "core/di/service_locator.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/app_bar_button.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/state/state_scope.h"
#include "core/utils/guarded_zone.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/domain/utils/slideshow_positions.h"
#include "features/media/presentation/controllers/media_controller.h"
#include "features/media/presentation/pages/media_editing_page.h"
#include "features/media/presentation/pages/slideshow_page.h"
#include "features/media/presentation/widgets/media_image_variant_menu.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/user_settings/presentation/user_settings_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace {

QString userId()
{
    // Read at each call, so an action uses whoever is signed in when it runs.
    return sl().get<GetCurrentIdUseCase>()->execute();
}

// A button of the bar, white on black.
QToolButton *barButton(AppIcons::Name icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new AppBarButton(icon, tooltip, parent);
    // Only retouch and the fullscreen switch are built through here; back, copy, download and
    // delete are plain AppBarButtons.
    button->setIcon(AppIcons::icon(icon, Qt::white));
    return button;
}

// Under the button, as a menu of the bar opens.
QPoint below(const QToolButton *button)
{
    // The global position of the button's bottom-left corner, where the variant menu opens.
    return button->mapToGlobal(QPoint(0, button->height()));
}

} // namespace

SlideshowAppBar::SlideshowAppBar(PatientEntity patient, StateScope &scope, QWidget *parent)
    : QWidget(parent)
    , m_patient(std::move(patient))
    , m_scope(scope)
    , m_list(scope.read(mediaListNotifierProvider(), m_patient.id()))
    , m_pending(scope.read(gatewayPendingMediaProvider(), m_patient.id()))
    , m_index(scope.read(slideshowCurrentIndexStateProvider()))
    , m_fullscreen(scope.read(slideshowIsFullscreenStateProvider()))
    , m_title(new QLabel(this))
    , m_retouch(barButton(AppIcons::tune, retouchText, this))
    , m_fullscreenSwitch(barButton(AppIcons::fullscreen, fullscreenText, this))
    , m_copy(new AppBarButton(AppIcons::contentCopy, copyText, this))
    , m_download(new AppBarButton(AppIcons::download, downloadText, this))
    , m_delete(new AppBarButton(AppIcons::deleteIcon, deleteText, this))
{
    setObjectName(QStringLiteral("SlideshowAppBar"));
    setFixedHeight(56);
    m_title->setObjectName(QStringLiteral("slideshowTitle"));
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 600;"));
    // One line: a long name is cut, not wrapped.
    m_title->setWordWrap(false);
    // Ignored lets the layout shrink the label below its text width, so the buttons keep their
    // room.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    QToolButton *back = new AppBarButton(AppIcons::arrowBack, QStringLiteral("Retour"), this);
    connect(back, &QToolButton::clicked, this, [this] { closeSlideshow(); });
    connect(m_retouch, &QToolButton::clicked, this,
            [this] { run([this](MediaEntity media) { return retouch(media); }); });
    connect(m_fullscreenSwitch, &QToolButton::clicked, this,
            [this] { m_fullscreen->set(!m_fullscreen->value()); });
    connect(m_copy, &QToolButton::clicked, this,
            [this] { run([this](MediaEntity media) { return copy(media); }); });
    connect(m_download, &QToolButton::clicked, this,
            [this] { run([this](MediaEntity media) { return download(media); }); });
    connect(m_delete, &QToolButton::clicked, this,
            [this] { run([this](MediaEntity media) { return remove(media); }); });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(back);
    row->addWidget(m_title, 1);
    for (QToolButton *action : {m_retouch, m_fullscreenSwitch, m_copy, m_download, m_delete})
        row->addWidget(action);

    for (StateHolder *holder : std::initializer_list<StateHolder *>{m_list.get(), m_pending.get(),
                                                                    m_index.get(), m_fullscreen.get()})
        connect(holder, &StateHolder::changed, this, &SlideshowAppBar::refreshState);
    connect(scope.read(patientListNotifierProvider()).get(), &StateHolder::changed, this,
            &SlideshowAppBar::refreshState);
    connect(sl().get<UserSettingsNotifier>().get(), &UserSettingsNotifier::changed, this,
            &SlideshowAppBar::refreshState);
    refreshState();
}

QString SlideshowAppBar::titleText() const
{
    return m_title->text();
}

QToolButton *SlideshowAppBar::button(const QString &tooltip) const
{
    // The fullscreen switch's tooltip changes with the state, so it is found under "Plein écran"
    // or "Quitter le plein écran" depending on the flag; the first match in child order wins.
    for (QToolButton *candidate : findChildren<QToolButton *>()) {
        if (candidate->toolTip() == tooltip)
            return candidate;
    }
    return nullptr;
}

PatientEntity SlideshowAppBar::livePatient() const
{
    return ::livePatient(m_scope, m_patient);
}

QList<MediaEntity> SlideshowAppBar::medias() const
{
    return m_list->state().valueOr({});
}

int SlideshowAppBar::pendingCount() const
{
    return int(m_pending->value().size());
}

std::optional<MediaEntity> SlideshowAppBar::currentMedia() const
{
    const QList<MediaEntity> all = medias();
    const std::optional<int> index =
        SlideshowPositions::mediaIndexAt(m_index->value(), pendingCount(), int(all.size()));
    return index ? std::optional(all.at(*index)) : std::nullopt;
}

void SlideshowAppBar::refreshState()
{
    const std::optional<MediaEntity> media = currentMedia();
    const QString name = livePatient().fullName();
    const bool details = sl().get<UserSettingsNotifier>()->state().showAdditionalInfos;
    // With the details setting on and a picture shown, the title reads "name - picture name"; on a
    // pending item or with the setting off it is the name alone.
    m_title->setText(details && media ? name + QStringLiteral(" - ") + media->name() : name);
    m_title->setAccessibleName(m_title->text());
    // The fullscreen switch is left out, so it stays visible on pending items.
    for (QToolButton *action : {m_retouch, m_copy, m_download, m_delete})
        action->setVisible(media.has_value());
    const bool fullscreen = m_fullscreen->value();
    const QString switchText = fullscreen ? leaveFullscreenText : fullscreenText;
    m_fullscreenSwitch->setToolTip(switchText);
    m_fullscreenSwitch->setAccessibleName(switchText);
    m_fullscreenSwitch->setIcon(
        AppIcons::icon(fullscreen ? AppIcons::fullscreenExit : AppIcons::fullscreen, Qt::white));
}

void SlideshowAppBar::run(std::function<QCoro::Task<>(MediaEntity media)> action)
{
    const std::optional<MediaEntity> media = currentMedia();
    // Nothing runs on a pending item; the media is resolved at click time, not when the button was
    // shown.
    if (!media)
        return;
    // The coroutine takes its data as parameters, not captures: parameters are copied into the
    // coroutine frame, while the lambda temporary ends before the first suspension.
    GuardedZone::spawn([](QPointer<SlideshowAppBar> self, std::function<QCoro::Task<>(MediaEntity)> work,
                          MediaEntity chosen) -> QCoro::Task<> {
        try {
            co_await work(chosen);
        } catch (const std::exception &error) {
            if (self)
                SnackbarController::showErrorSnackbar(self, error);
        }
    }(this, std::move(action), *media));
}

bool SlideshowAppBar::isStillShown() const
{
    return !Navigator::isOnLeavingPage(this);
}

void SlideshowAppBar::closeSlideshow()
{
    SlideshowPage::closeHolding(this);
}

QCoro::Task<> SlideshowAppBar::retouch(MediaEntity media)
{
    // Without a root navigator the editing page is not built at all.
    Navigator *navigator = Navigator::root();
    if (!navigator)
        co_return;
    auto *editing = new MediaEditingPage(media, livePatient(), m_scope);
    const QPointer<SlideshowAppBar> self(this);
    // The finished handler keeps its own reference to the notifier and refreshes only when the
    // edit was saved and this bar is alive and still on screen.
    const std::shared_ptr<MediaListNotifier> list = m_list;
    connect(editing, &MediaEditingPage::finished, this, [self, list](bool saved) {
        if (saved && self && self->isStillShown())
            GuardedZone::spawn(list->refresh());
    });
    navigator->push(editing);
}

QCoro::Task<> SlideshowAppBar::copy(MediaEntity media)
{
    const QPointer<SlideshowAppBar> self(this);
    const std::optional<MediaImageVariant> variant =
        co_await MediaImageVariantMenu::choose(this, below(m_copy));
    if (!self || !variant)
        co_return;
    const auto controller = sl().get<MediaController>();
    if (*variant == MediaImageVariant::raw)
        co_await controller->copyMediaRaw(this, media, m_patient.id(), userId());
    else
        co_await controller->copyMediaPreview(this, media, m_patient.id(), userId());
    if (self)
        SnackbarController::showMessageSnackbar(self, copiedText);
}

QCoro::Task<> SlideshowAppBar::download(MediaEntity media)
{
    const QPointer<SlideshowAppBar> self(this);
    const std::optional<MediaImageVariant> variant =
        co_await MediaImageVariantMenu::choose(this, below(m_download));
    if (!self || !variant)
        co_return;
    const auto controller = sl().get<MediaController>();
    if (*variant == MediaImageVariant::raw)
        co_await controller->downloadMediaRaw(media, m_patient.id(), userId());
    else
        co_await controller->downloadMediaPreview(media, m_patient.id(), userId());
}

QCoro::Task<> SlideshowAppBar::remove(MediaEntity media)
{
    const QPointer<SlideshowAppBar> self(this);
    // Taken before the confirmation, since the refresh below changes what the index points to.
    const int before = m_index->value();
    const std::shared_ptr<MediaListNotifier> list = m_list;
    const bool deleted = co_await sl().get<MediaController>()->deleteMediaWithConfirmation(
        this, media, livePatient(), m_scope);
    if (!deleted || !self || !isStillShown())
        co_return;
    // Awaited so afterOwnDeletion works from the refreshed list size.
    co_await list->refresh();
    if (!self || !isStillShown())
        co_return;
    // Either the index to show after the deletion, or none, in which case the slideshow closes.
    const std::optional<int> next =
        SlideshowPositions::afterOwnDeletion(before, pendingCount(), int(medias().size()));
    if (next)
        m_index->set(*next);
    else
        closeSlideshow();
}

void SlideshowAppBar::paintEvent(QPaintEvent *)
{
    // Fills the whole bar in black on every paint, under the white content.
    QPainter(this).fillRect(rect(), Qt::black);
}
