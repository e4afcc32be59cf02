/*
 * Runs the capture-based patient lookup behind a bar button. A click starts lookup unless one is
 * already running. lookup swaps the button for a progress ring, asks the OCR use case to match
 * against the patients currently listed, brings the other app to the front, then opens the match
 * or offers a prefilled creation dialog. A QPointer to the widget is checked after each await,
 * because the widget may be destroyed while a step is pending. Errors become snackbars, and
 * lookupFinished is emitted at the end whenever the widget still exists.
 */
#include "features/home/presentation/widgets/capture_lookup_button.h"

#include "core/di/service_locator.h"
#include "core/log/i_log_repository.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/app_bar_button.h"
#include "core/presentation/widgets/progress_ring.h"
#include "core/state/state_scope.h"
#include "core/utils/guarded_zone.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/external_source_capture/domain/exceptions/capture_ocr_exception.h"
#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"
#include "features/external_source_capture/domain/usecases/match_patient_from_capture_ocr_use_case.h"
#include "features/home/presentation/helpers/capture_hint_prefill.h"
#include "features/home/presentation/pages/patient_detail_page.h"
#include "features/home/presentation/pages/settings_page.h"
#include "features/patient/application/providers/patient_list_notifier.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/patient/presentation/controllers/patient_controller.h"

#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void openPatient(const PatientEntity &patient)
{
    if (Navigator *navigator = Navigator::root())
        navigator->push(new PatientDetailPage(patient));
}

// What the list shows now; a list still loading or failed has nobody to match.
QList<PatientEntity> currentPatients()
{
    // Reads the patient list through the shared StateScope at the moment of the lookup.
    const PatientListState &state = sl().get<StateScope>()->read(patientListNotifierProvider())->state();
    // A list that is loading or failed gives an empty list, so the matcher gets nobody to match.
    return state.hasData() ? state.value() : QList<PatientEntity>();
}

} // namespace

CaptureLookupButton::CaptureLookupButton(QWidget *parent)
    : QWidget(parent)
    , m_button(new AppBarButton(AppIcons::personSearch, QStringLiteral("Passerelle pour patient"), this))
    , m_ring(new ProgressRing(20, Qt::white, this))
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("CaptureLookupButton"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    // Index 0 is the button and index 1 is the ring's box. setRunning switches between these two
    // indexes.
    m_stack->addWidget(m_button);
    auto *ringBox = new QWidget(this);
    ringBox->setAccessibleName(QStringLiteral("Passerelle pour patient en cours"));
    auto *ringLayout = new QVBoxLayout(ringBox);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    // The ring is created with this widget as parent and then moved into ringBox, so the layout
    // can centre it.
    m_ring->setParent(ringBox);
    ringLayout->addWidget(m_ring, 0, Qt::AlignCenter);
    m_stack->addWidget(ringBox);
    // Sized and centred in the bar like the icon buttons beside it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_button, &QToolButton::clicked, this, [this] {
        // This checks m_running as well as disabling the button, so a click already queued when
        // the lookup starts is also dropped.
        if (!m_running)
            GuardedZone::spawn(lookup());
    });
}

void CaptureLookupButton::setRunning(bool running)
{
    m_running = running;
    m_button->setEnabled(!running);
    m_stack->setCurrentIndex(running ? 1 : 0);
}

QCoro::Task<> CaptureLookupButton::lookup()
{
    // Every check of self after an await stops the coroutine from touching a widget that has
    // already been deleted.
    const QPointer<CaptureLookupButton> self(this);
    setRunning(true);
    try {
        const auto useCase = sl().get<MatchPatientFromCaptureOcrUseCase>();
        const MatchPatientFromCaptureOcrResult result = co_await useCase->execute(currentPatients());
        if (!self)
            co_return;
        const auto repository = sl().get<IExternalSourceCaptureRepository>();
        co_await repository->activateApp();
        if (!self)
            co_return;
        // Awaited inside the try, so the ring stays up until any creation dialog is closed, and
        // errors from that step reach the same handlers.
        co_await openOrOfferToCreate(result);
    } catch (const CaptureOcrException &error) {
        if (self) {
            // An OCR failure offers a "Paramètres" action that opens the settings page, and the
            // snackbar stays until it is dismissed.
            SnackbarController::showMessageSnackbar(self, error.message(),
                                                    {.actionLabel = QStringLiteral("Paramètres"),
                                                     .onActionPressed = &SettingsPage::push,
                                                     .untilDismissed = true});
        }
    } catch (const std::exception &error) {
        // The exception is logged even when the widget is gone. The snackbar needs the widget.
        sl().get<ILogRepository>()->logException(QStringLiteral("Erreur inattendue"), error);
        if (self)
            SnackbarController::showMessageSnackbar(self,
                                                    QStringLiteral("Erreur inattendue. Voir les logs."));
    }
    if (!self)
        co_return;
    // Reached after success or after either caught error, so the button comes back in every
    // handled case.
    setRunning(false);
    Q_EMIT lookupFinished();
}

QCoro::Task<> CaptureLookupButton::openOrOfferToCreate(MatchPatientFromCaptureOcrResult result)
{
    // A matched patient opens directly, and no dialog is shown.
    if (result.patient()) {
        openPatient(*result.patient());
        co_return;
    }
    const QPointer<CaptureLookupButton> self(this);
    // Names read from the capture's hint prefill the creation dialog.
    const CaptureHintPrefill prefill = CaptureHintPrefill::fromHint(result.hint());
    const QString userId = sl().get<GetCurrentIdUseCase>()->execute();
    const auto controller = sl().get<PatientController>();
    const std::optional<PatientEntity> created = co_await controller->createPatientWithDialog(
        this, *sl().get<StateScope>(), userId,
        {.firstName = prefill.firstName(), .lastName = prefill.lastName(), .title = prefill.title()});
    // Opens the new patient only when the dialog returned one and the widget still exists.
    if (created && self)
        openPatient(*created);
}
