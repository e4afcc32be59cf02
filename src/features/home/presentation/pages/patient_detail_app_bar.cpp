/*
 * Builds the top bar of a patient page. Its actions sit in a stacked widget: index 0 holds the
 * normal row and index 1 the selection-mode row. refreshState() is the one place that syncs the
 * title, the visible row and the button states. It runs once at construction and again whenever
 * the media selection, this patient's media list, the patient list or the user settings change.
 * Every asynchronous action goes through run(), which reports exceptions in a snackbar only while
 * the bar still exists. Actions that await and then touch the bar first check a QPointer to it.
 */
#include "features/home/presentation/pages/patient_detail_app_bar.h"

#include "core/di/service_locator.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/menus/app_menu.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_bar_button.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/state/state_scope.h"
#include "core/utils/guarded_zone.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/presentation/controllers/media_controller.h"
#include "features/media/presentation/providers/media_selection_notifier.h"
#include "features/media/presentation/widgets/media_import_progress_dialog.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/patient/presentation/controllers/patient_controller.h"
#include "features/patient/presentation/dialogs/patient_name_dialog.h"
#include "features/user_settings/presentation/user_settings_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// Reads the signed-in user's id from the locator on every call, so each action uses the id current
// when it runs.
QString userId()
{
    return sl().get<GetCurrentIdUseCase>()->execute();
}

} // namespace

PatientDetailAppBar::PatientDetailAppBar(PatientEntity patient, StateScope &scope, QWidget *parent)
    : QWidget(parent)
    , m_patient(std::move(patient))
    , m_scope(scope)
    , m_title(new QLabel(this))
    , m_zoom(new AppBarButton(AppIcons::zoomIn, QStringLiteral("Afficher le nom en grand"), this))
    , m_actions(new QStackedWidget(this))
    , m_selectAll(nullptr)
    , m_downloadSelected(nullptr)
    , m_deleteSelected(nullptr)
{
    setObjectName(QStringLiteral("PatientDetailAppBar"));
    setFixedHeight(56);
    m_title->setObjectName(QStringLiteral("patientTitle"));
    // A selectable title lets the user copy the name, or the name and id.
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 600;"));

    auto *back = new AppBarButton(AppIcons::arrowBack, QStringLiteral("Retour"), this);
    connect(back, &QToolButton::clicked, this, [] {
        if (Navigator *navigator = Navigator::root())
            navigator->pop();
    });
    connect(m_zoom, &QToolButton::clicked, this, [this] {
        // Window-modal without a nested loop: the page may leave while it shows.
        auto *dialog = new PatientNameDialog(livePatient().fullName(), window());
        // The dialog's parent is the window. Without delete-on-close, each zoom would leave a
        // hidden dialog behind until the window goes.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });

    auto *normal = new QWidget(m_actions);
    auto *normalRow = new QHBoxLayout(normal);
    normalRow->setContentsMargins(0, 0, 0, 0);
    // The lambda captures the local row and its container by reference, so it is valid only during
    // this constructor. Each button connects clicked straight to the given action.
    const auto addNormal = [&](AppIcons::Name icon, const QString &tooltip, auto action) {
        QToolButton *button = new AppBarButton(icon, tooltip, normal);
        connect(button, &QToolButton::clicked, this, action);
        normalRow->addWidget(button);
    };
    // The slow actions are wrapped in run(), so an exception from their coroutine is shown as an
    // error snackbar on this bar.
    addNormal(AppIcons::refresh, QStringLiteral("Recharger la liste des photos"),
              [this] { run([this] { return reloadMedias(); }); });
    // Toggling changes the selection notifier. Its changed signal then makes refreshState() switch
    // the stacked row and the title.
    addNormal(AppIcons::checklist, QStringLiteral("Mode sélection"),
              [this] { m_scope.read(mediaSelectionNotifierProvider())->toggleSelectionMode(); });
    addNormal(AppIcons::edit, QStringLiteral("Editer le patient"),
              [this] { run([this] { return editPatient(); }); });
    addNormal(AppIcons::deleteIcon, QStringLiteral("Supprimer le patient"),
              [this] { run([this] { return deletePatient(); }); });
    addNormal(AppIcons::addPhoto, QStringLiteral("Importer des médias"), [this] {
        // livePatient() is read at click time, so an import after a rename uses the list's current
        // version of the patient.
        run([this] { return MediaImportProgressDialog::showImportFlow(this, livePatient(), m_scope); });
    });

    auto *selecting = new QWidget(m_actions);
    auto *selectingRow = new QHBoxLayout(selecting);
    selectingRow->setContentsMargins(0, 0, 0, 0);
    m_selectAll = new AppBarButton(AppIcons::selectAll, QStringLiteral("Tout sélectionner"), selecting);
    connect(m_selectAll, &QToolButton::clicked, this, [this] {
        const auto selection = m_scope.read(mediaSelectionNotifierProvider());
        const QList<MediaEntity> all = allMedias();
        // A toggle on counts. With 3 medias and 3 selected it clears the selection; with 2 of 3 it
        // selects all. An empty list never counts as all selected.
        if (!all.isEmpty() && selection->selectedCount() == all.size())
            selection->clearSelection();
        else
            selection->selectAll(all);
    });
    m_downloadSelected = new AppBarButton(AppIcons::download,
                                          QStringLiteral("Télécharger les médias sélectionnés"), selecting);
    // In instant-popup mode the menu opens on press and the button has no action of its own. The
    // style sheet below hides the menu arrow.
    m_downloadSelected->setPopupMode(QToolButton::InstantPopup);
    m_downloadSelected->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto *downloadMenu = new AppMenu(m_downloadSelected);
    // true downloads the original images through the raw path, false the optimised previews.
    connect(downloadMenu->addAction(QStringLiteral("Images d'origine")), &QAction::triggered, this,
            [this] { run([this] { return downloadSelection(true); }); });
    connect(downloadMenu->addAction(QStringLiteral("Images optimisées")), &QAction::triggered, this,
            [this] { run([this] { return downloadSelection(false); }); });
    m_downloadSelected->setMenu(downloadMenu);
    m_deleteSelected =
        new AppBarButton(AppIcons::deleteIcon, QStringLiteral("Supprimer les sélectionnés"), selecting);
    connect(m_deleteSelected, &QToolButton::clicked, this,
            [this] { run([this] { return deleteSelection(); }); });
    QToolButton *leave =
        new AppBarButton(AppIcons::close, QStringLiteral("Quitter le mode sélection"), selecting);
    connect(leave, &QToolButton::clicked, this, [this] { leaveSelection(); });
    for (QToolButton *button : {m_selectAll, m_downloadSelected, m_deleteSelected, leave})
        selectingRow->addWidget(button);
    // The order of addition fixes the indices: normal is 0 and selecting is 1, the values
    // refreshState() sets.
    m_actions->addWidget(normal);
    m_actions->addWidget(selecting);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(back);
    row->addWidget(m_title, 1);
    row->addWidget(m_zoom);
    row->addWidget(m_actions);

    // All four sources trigger a full refresh. The media list provider is keyed by the patient id,
    // so only this patient's list is watched.
    connect(scope.read(mediaSelectionNotifierProvider()).get(), &StateHolder::changed, this,
            &PatientDetailAppBar::refreshState);
    connect(scope.read(mediaListNotifierProvider(), m_patient.id()).get(), &StateHolder::changed, this,
            &PatientDetailAppBar::refreshState);
    connect(scope.read(patientListNotifierProvider()).get(), &StateHolder::changed, this,
            &PatientDetailAppBar::refreshState);
    connect(sl().get<UserSettingsNotifier>().get(), &UserSettingsNotifier::changed, this,
            &PatientDetailAppBar::refreshState);
    // First sync, so the title and buttons are right before any change arrives.
    refreshState();
}

QString PatientDetailAppBar::titleText() const
{
    return m_title->text();
}

QToolButton *PatientDetailAppBar::button(const QString &tooltip) const
{
    // Searches children at any depth and returns the first exact tooltip match, or null.
    // Select-all's tooltip changes with its state, so "Tout sélectionner" finds it only while not
    // everything is selected.
    for (QToolButton *candidate : findChildren<QToolButton *>()) {
        if (candidate->toolTip() == tooltip)
            return candidate;
    }
    return nullptr;
}

PatientEntity PatientDetailAppBar::livePatient() const
{
    // The global-scope qualifier reaches the free livePatient helper, not this member. It receives
    // the scope and the patient the bar was built with.
    return ::livePatient(m_scope, m_patient);
}

QList<MediaEntity> PatientDetailAppBar::allMedias() const
{
    // valueOr({}) yields an empty list whenever the notifier's state holds no value.
    return m_scope.read(mediaListNotifierProvider(), m_patient.id())->state().valueOr({});
}

void PatientDetailAppBar::refreshState()
{
    const auto selection = m_scope.read(mediaSelectionNotifierProvider());
    const PatientEntity patient = livePatient();
    const bool showId = sl().get<UserSettingsNotifier>()->state().showAdditionalInfos;
    const QString name =
        showId ? patient.fullName() + QStringLiteral(" - ") + patient.id() : patient.fullName();
    const bool selecting = selection->isSelectionMode();
    // The count replaces the name only in selection mode with at least one item selected, for
    // example "2 sélectionné(s)". With zero selected the name stays.
    m_title->setText(selecting && selection->selectedCount() > 0
                         ? QStringLiteral("%1 sélectionné(s)").arg(selection->selectedCount())
                         : name);
    // The accessible name follows whichever text is shown.
    m_title->setAccessibleName(m_title->text());
    m_zoom->setVisible(!selecting);
    m_actions->setCurrentIndex(selecting ? 1 : 0);

    const QList<MediaEntity> all = allMedias();
    // Only counts are compared, not which items are selected. The non-empty check keeps an empty
    // list with nothing selected from reading as all selected.
    const bool allSelected = !all.isEmpty() && selection->selectedCount() == all.size();
    const QString selectLabel =
        allSelected ? QStringLiteral("Tout désélectionner") : QStringLiteral("Tout sélectionner");
    m_selectAll->setToolTip(selectLabel);
    m_selectAll->setAccessibleName(selectLabel);
    m_selectAll->setIcon(AppIcons::icon(allSelected ? AppIcons::deselect : AppIcons::selectAll, Qt::white));
    // Select-all is disabled on an empty list. Download and delete need at least one selected
    // item.
    m_selectAll->setEnabled(!all.isEmpty());
    m_downloadSelected->setEnabled(selection->selectedCount() > 0);
    m_deleteSelected->setEnabled(selection->selectedCount() > 0);
}

void PatientDetailAppBar::run(std::function<QCoro::Task<>()> action)
{
    GuardedZone::spawn(
        [](QPointer<PatientDetailAppBar> self, std::function<QCoro::Task<>()> work) -> QCoro::Task<> {
            try {
                co_await work();
            } catch (const std::exception &error) {
                // Only std::exception subclasses are caught. The snackbar is skipped when the bar
                // was destroyed while the work was awaited.
                if (self)
                    SnackbarController::showErrorSnackbar(self, error);
            }
        }(this, std::move(action)));
}

QCoro::Task<> PatientDetailAppBar::reloadMedias()
{
    const auto medias = m_scope.read(mediaListNotifierProvider(), m_patient.id());
    co_await medias->refresh();
    // The refresh failure is read from the notifier's state and rethrown, so run() reports it as a
    // snackbar.
    if (medias->state().hasError())
        std::rethrow_exception(medias->state().error());
}

QCoro::Task<> PatientDetailAppBar::editPatient()
{
    co_await sl().get<PatientController>()->editPatientWithDialog(this, livePatient(), m_scope, userId());
}

QCoro::Task<> PatientDetailAppBar::deletePatient()
{
    // The confirmation is awaited, and the bar may be destroyed during it. The pop back happens
    // only after a confirmed delete while the bar still exists.
    const QPointer<PatientDetailAppBar> self(this);
    const bool deleted = co_await sl().get<PatientController>()->deletePatientWithConfirmation(
        this, livePatient(), m_scope, userId());
    if (deleted && self) {
        if (Navigator *navigator = Navigator::root())
            navigator->pop();
    }
}

QCoro::Task<> PatientDetailAppBar::downloadSelection(bool raw)
{
    const QPointer<PatientDetailAppBar> self(this);
    // The selection is taken into a local list before the await, so changes made during the
    // download do not alter what is downloaded.
    const QList<MediaEntity> selected = m_scope.read(mediaSelectionNotifierProvider())->selected();
    const auto controller = sl().get<MediaController>();
    bool done = false;
    if (raw)
        done = co_await controller->downloadSelectedMediaRaws(this, livePatient(), selected, userId());
    else
        done = co_await controller->downloadSelectedMediaPreviews(this, livePatient(), selected, userId());
    // Selection mode ends only after a completed download and only while the bar still exists.
    if (done && self)
        leaveSelection();
}

QCoro::Task<> PatientDetailAppBar::deleteSelection()
{
    const QPointer<PatientDetailAppBar> self(this);
    const QList<MediaEntity> selected = m_scope.read(mediaSelectionNotifierProvider())->selected();
    const bool done = co_await sl().get<MediaController>()->deleteSelectedMedias(this, livePatient(), m_scope,
                                                                                 selected, userId());
    // Like the download, selection mode ends only when the controller reports success and the bar
    // is still alive.
    if (done && self)
        leaveSelection();
}

void PatientDetailAppBar::leaveSelection()
{
    const auto selection = m_scope.read(mediaSelectionNotifierProvider());
    // The selection is cleared first, and the mode is toggled only while it is on, so a second
    // call cannot switch selection mode back on.
    selection->clearSelection();
    if (selection->isSelectionMode())
        selection->toggleSelectionMode();
}

void PatientDetailAppBar::paintEvent(QPaintEvent *)
{
    // Fills the whole bar with the theme's primary colour on every paint, behind the white title
    // and icons.
    QPainter(this).fillRect(rect(), AppThemeData::primaryColor());
}
