#include "features/home/presentation/pages/patient_detail_page.h"

#include "core/di/service_locator.h"
#include "core/log/i_log_repository.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/routes/navigator.h"
#include "core/state/state_scope.h"
#include "core/utils/guarded_zone.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/home/presentation/pages/patient_detail_app_bar.h"
#include "features/home/presentation/widgets/info_bottom_bar.h"
#include "features/media/application/providers/media_comparison_notifier.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/presentation/providers/media_selection_notifier.h"
#include "features/media/presentation/widgets/media_list_section.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/patient/domain/usecases/notify_patient_closed_use_case.h"
#include "features/patient/domain/usecases/notify_patient_opened_use_case.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString openedFailure = QStringLiteral("Error notifying patient opened (non-blocking)");
const QString closedFailure = QStringLiteral("Error notifying patient closed (non-blocking)");

// The patient pages that have not left, oldest first: the last one is on top.
QList<QPointer<PatientDetailPage>> &openPages()
{
    static QList<QPointer<PatientDetailPage>> pages;
    pages.removeAll(nullptr);
    return pages;
}

// The page whose patient is the current patient; none once the last one left.
QPointer<PatientDetailPage> &currentPage()
{
    static QPointer<PatientDetailPage> page;
    return page;
}

QCoro::Task<> notifyOpened(QString patientId)
{
    try {
        const QString userId = sl().get<GetCurrentIdUseCase>()->execute();
        co_await sl().get<NotifyPatientOpenedUseCase>()->execute(patientId, userId);
    } catch (const std::exception &error) {
        sl().get<ILogRepository>()->logError(openedFailure, error);
    }
}

QCoro::Task<> notifyClosed()
{
    try {
        const QString userId = sl().get<GetCurrentIdUseCase>()->execute();
        co_await sl().get<NotifyPatientClosedUseCase>()->execute(userId);
    } catch (const std::exception &error) {
        sl().get<ILogRepository>()->logError(closedFailure, error);
    }
}

} // namespace

PatientDetailPage::PatientDetailPage(PatientEntity patient, QWidget *parent)
    : QWidget(parent)
    , m_patient(std::move(patient))
    , m_scope(*sl().get<StateScope>())
    , m_appBar(new PatientDetailAppBar(m_patient, m_scope, this))
{
    setObjectName(QStringLiteral("PatientDetailPage"));
    setAccessibleName(m_patient.fullName());
    openPages().append(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_appBar);
    column->addWidget(new MediaListSection(m_patient, m_scope, this), 1);
    column->addWidget(new InfoBottomBar(this));

    // Current before the first frame, so that a picture taken meanwhile already goes here.
    QTimer::singleShot(0, this, [this] {
        if (m_left)
            return;
        becomeCurrent(m_patient);
        QTimer::singleShot(0, this, [this] { GuardedZone::spawn(afterFirstFrame()); });
    });
}

PatientDetailPage::~PatientDetailPage()
{
    // Deleted without the navigator (an embedding widget went): the steps still run, once.
    leave();
}

void PatientDetailPage::becomeCurrent(const PatientEntity &patient)
{
    currentPage() = this;
    sl().get<PatientCurrentController>()->setCurrentPatient(patient, m_scope);
}

void PatientDetailPage::leave()
{
    if (m_left)
        return;
    m_left = true;
    openPages().removeAll(this);
    if (!sl().isRegistered<StateScope>())
        return;
    const auto selection = m_scope.read(mediaSelectionNotifierProvider());
    if (selection->isSelectionMode()) {
        selection->clearSelection();
        selection->toggleSelectionMode();
    }
    m_scope.read(mediaComparisonProvider())->clear();
    if (currentPage() != this)
        return; // not (or not yet) the current one: nothing to hand back
    // A patient page opened over another one hands the current patient back to the page below:
    // the camera's next pictures belong to the patient still on screen. Pages that the navigator
    // replaces all together leave too: none of them takes it back.
    const Navigator *navigator = Navigator::root();
    const auto stays = [navigator](const QPointer<PatientDetailPage> &page) {
        return navigator && navigator->contains(page);
    };
    const QList<QPointer<PatientDetailPage>> &pages = openPages();
    const auto below = std::find_if(pages.crbegin(), pages.crend(), stays);
    if (below != pages.crend()) {
        const PatientEntity patient = (*below)->livePatient();
        (*below)->becomeCurrent(patient);
        GuardedZone::spawn(notifyOpened(patient.id()));
        return;
    }
    currentPage() = nullptr;
    sl().get<PatientCurrentController>()->resetCurrentPatient(m_scope);
    GuardedZone::spawn(notifyClosed());
}

PatientEntity PatientDetailPage::livePatient() const
{
    return ::livePatient(m_scope, m_patient);
}

QCoro::Task<> PatientDetailPage::afterFirstFrame()
{
    const QPointer<PatientDetailPage> self(this);
    co_await notifyOpened(m_patient.id());
    if (!self || m_left)
        co_return;
    const auto medias = m_scope.read(mediaListNotifierProvider(), m_patient.id());
    co_await medias->refresh();
    if (self && medias->state().hasError()) {
        try {
            std::rethrow_exception(medias->state().error());
        } catch (const std::exception &error) {
            SnackbarController::showErrorSnackbar(self, error);
        }
    }
}
