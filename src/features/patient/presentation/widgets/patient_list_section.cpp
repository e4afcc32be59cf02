/*
 * Shows the patient list as one of three stacked pages, loading, error or data, chosen from the
 * list notifier's state. The data page holds the app bar above an inner stack that shows either
 * the grid or the empty message. A change in the list picks the page again, while a change in the
 * filter or sort only rebuilds the grid. Reload, add and the context menu run as spawned
 * coroutines that report a std::exception in a snackbar. patientOpenRequested fires for a patient
 * activated in the grid or one just created.
 */
#include "features/patient/presentation/widgets/patient_list_section.h"

#include "core/di/service_locator.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/widgets/state_message_view.h"
#include "core/state/state_scope.h"
#include "core/utils/guarded_zone.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/patient/presentation/controllers/patient_controller.h"
#include "features/patient/presentation/models/patient_grid_content.h"
#include "features/patient/presentation/providers/patient_list_view_providers.h"
#include "features/patient/presentation/widgets/patient_list_app_bar.h"
#include "features/patient/presentation/widgets/patient_list_section_data.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

PatientListSection::PatientListSection(StateScope &scope, QWidget *parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_list(scope.read(patientListNotifierProvider()))
    , m_pages(new QStackedWidget(this))
    , m_loading(new StateMessageView(StateMessageView::Kind::loading,
                                     QStringLiteral("Chargement de la liste des patients..."), m_pages))
    , m_error(new StateMessageView(StateMessageView::Kind::error, QString(), m_pages))
    , m_dataPage(new QWidget(m_pages))
    , m_appBar(new PatientListAppBar(scope, m_dataPage))
    , m_dataContent(new QStackedWidget(m_dataPage))
    , m_grid(new PatientListSectionData(m_dataContent))
    , m_empty(new StateMessageView(StateMessageView::Kind::empty,
                                   QStringLiteral("Aucun patient n'a été trouvé"), m_dataContent))
{
    setObjectName(QStringLiteral("PatientListSection"));
    m_loading->setObjectName(QStringLiteral("PatientListSectionLoading"));
    m_error->setObjectName(QStringLiteral("PatientListSectionError"));
    m_empty->setObjectName(QStringLiteral("PatientListSectionEmpty"));
    m_dataContent->addWidget(m_grid);
    m_dataContent->addWidget(m_empty);
    auto *dataColumn = new QVBoxLayout(m_dataPage);
    dataColumn->setContentsMargins(0, 0, 0, 0);
    dataColumn->setSpacing(0);
    dataColumn->addWidget(m_appBar);
    dataColumn->addWidget(m_dataContent, 1);
    m_pages->addWidget(m_loading);
    m_pages->addWidget(m_error);
    m_pages->addWidget(m_dataPage);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pages);

    // A change in the list picks the page again; a change in the filter or sort only recomputes
    // the grid.
    connect(m_list.get(), &StateHolder::changed, this, &PatientListSection::showState);
    connect(scope.read(patientListFilterStateProvider()).get(), &StateHolder::changed, this,
            &PatientListSection::showGrid);
    connect(scope.read(patientListSortStateProvider()).get(), &StateHolder::changed, this,
            &PatientListSection::showGrid);
    // Reload, add and the context menu are handed to GuardedZone::spawn, and these slots do not
    // await them.
    connect(m_error, &StateMessageView::retryRequested, this, [this] { GuardedZone::spawn(reload()); });
    connect(m_appBar, &PatientListAppBar::reloadRequested, this, [this] { GuardedZone::spawn(reload()); });
    connect(m_appBar, &PatientListAppBar::addRequested, this, [this] { GuardedZone::spawn(addPatient()); });
    connect(m_grid, &PatientListSectionData::patientActivated, this,
            &PatientListSection::patientOpenRequested);
    connect(m_grid, &PatientListSectionData::patientMenuRequested, this,
            [this](const PatientEntity &patient, const QPoint &position) {
                GuardedZone::spawn(openMenu(patient, position));
            });
    // Runs once so that the first page matches the notifier's current state before any change
    // arrives.
    showState();
}

QString PatientListSection::currentViewName() const
{
    // Descends into the data page so that its inner view is reported; with data and a filter that
    // matches nobody, this gives "PatientListSectionEmpty".
    QWidget *front = m_pages->currentWidget();
    if (front == m_dataPage)
        front = m_dataContent->currentWidget();
    return front->objectName();
}

void PatientListSection::showState()
{
    const PatientListState &state = m_list->state();
    // Loading is checked before error, and error before data.
    if (state.isLoading()) {
        m_pages->setCurrentWidget(m_loading);
    } else if (state.hasError()) {
        m_error->setError(state.error());
        m_pages->setCurrentWidget(m_error);
    } else {
        // The grid is filled before the data page is raised, so the page does not appear with old
        // content.
        showGrid();
        m_pages->setCurrentWidget(m_dataPage);
    }
}

void PatientListSection::showGrid()
{
    // Without data, filter and sort changes do nothing; showState calls back here once data
    // arrives.
    if (!m_list->state().hasData())
        return;
    const QList<PatientEntity> shown = PatientGridContent::build(
        m_list->state().value(), m_scope.read(patientListFilterStateProvider())->value(),
        m_scope.read(patientListSortStateProvider())->value());
    m_grid->setPatients(shown);
    // An empty result, from an empty list or a filter that matches nobody, shows "Aucun patient
    // n'a été trouvé" in place of the grid.
    m_dataContent->setCurrentWidget(shown.isEmpty() ? static_cast<QWidget *>(m_empty) : m_grid);
}

QCoro::Task<> PatientListSection::reload()
{
    // The notifier pointer is copied into the coroutine frame, so the awaited refresh does not
    // depend on this section outliving it.
    const auto list = m_list;
    co_await list->refresh();
}

QCoro::Task<> PatientListSection::addPatient()
{
    // The dialog waits for the user, and the section can be destroyed meanwhile, so self is
    // checked before emitting or showing a snackbar.
    QPointer<PatientListSection> self(this);
    try {
        const QString userId = sl().get<GetCurrentIdUseCase>()->execute();
        const auto controller = sl().get<PatientController>();
        // An empty result opens nothing; a created patient is opened at once through
        // patientOpenRequested.
        const std::optional<PatientEntity> created =
            co_await controller->createPatientWithDialog(this, m_scope, userId);
        if (created && self)
            Q_EMIT patientOpenRequested(*created);
    } catch (const std::exception &error) {
        if (self)
            SnackbarController::showErrorSnackbar(self, error);
    }
}

// patient and position are taken by value so that they live in the coroutine frame across the
// await.
QCoro::Task<> PatientListSection::openMenu(PatientEntity patient, QPoint position)
{
    QPointer<PatientListSection> self(this);
    try {
        const auto controller = sl().get<PatientController>();
        co_await controller->showPatientContextMenu(m_grid, position, patient, m_scope);
    } catch (const std::exception &error) {
        if (self)
            SnackbarController::showErrorSnackbar(self, error);
    }
}
