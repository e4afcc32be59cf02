#include "features/patient/presentation/controllers/patient_controller.h"

#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/helpers/dialog_awaiter.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/patient/application/patient_application_service.h"
#include "features/patient/presentation/dialogs/create_patient_dialog.h"
#include "features/patient/presentation/dialogs/delete_patient_dialog.h"
#include "features/patient/presentation/dialogs/edit_patient_dialog.h"

#include <QMenu>
#include <QPointer>

namespace {

const QString updatedToast = QStringLiteral("Patient mis à jour");

// Owned by the coroutine: the dialog goes with the frame whatever happens to the screen.
template <typename Dialog> struct DialogHolder
{
    QPointer<Dialog> dialog;
    ~DialogHolder() { delete dialog.data(); }
};

enum class ContextChoice
{
    none,
    edit,
    remove
};

ContextChoice askContextChoice(QWidget *context, const QPoint &position)
{
    QMenu menu(context);
    menu.setObjectName(QStringLiteral("patientContextMenu"));
    menu.setStyleSheet(QStringLiteral("QMenu::item { min-height: 32px; padding: 8px 24px; }"));
    QAction *edit = menu.addAction(QStringLiteral("Editer"));
    QAction *remove = menu.addAction(QStringLiteral("Supprimer"));
    const QAction *chosen = menu.exec(position);
    return chosen == edit ? ContextChoice::edit
                          : (chosen == remove ? ContextChoice::remove : ContextChoice::none);
}

} // namespace

PatientController::PatientController(std::shared_ptr<PatientApplicationService> service,
                                     std::shared_ptr<GetMediasUseCase> getMedias,
                                     std::shared_ptr<GetCurrentIdUseCase> currentId)
    : m_service(std::move(service))
    , m_getMedias(std::move(getMedias))
    , m_currentId(std::move(currentId))
{}

QCoro::Task<std::optional<PatientEntity>>
PatientController::createPatientWithDialog(QWidget *context, StateScope &scope, QString userId)
{
    const auto service = m_service;
    DialogHolder<CreatePatientDialog> holder;
    holder.dialog = new CreatePatientDialog(
        [service, &scope, userId](QString firstName, QString lastName) {
            return service->addPatient(firstName, lastName, scope, userId);
        },
        QString(), QString(), CreatePatientDialog::defaultTitle, context);
    co_await DialogAwaiter::open(holder.dialog);
    co_return holder.dialog ? holder.dialog->result() : std::nullopt;
}

QCoro::Task<std::optional<PatientEntity>> PatientController::editPatientWithDialog(QWidget *context,
                                                                                   PatientEntity patient,
                                                                                   StateScope &scope,
                                                                                   QString userId)
{
    const QPointer<QWidget> screen(context);
    const auto service = m_service;
    DialogHolder<EditPatientDialog> holder;
    holder.dialog = new EditPatientDialog(
        patient.id(), patient.firstName(), patient.lastName(),
        [service, patient, &scope, userId](QString firstName, QString lastName) {
            return service->updatePatient(firstName, lastName, patient, scope, userId);
        },
        context);
    co_await DialogAwaiter::open(holder.dialog);
    const std::optional<PatientEntity> updated = holder.dialog ? holder.dialog->result() : std::nullopt;
    if (updated && screen)
        SnackbarController::showMessageSnackbar(screen, updatedToast);
    co_return updated;
}

QCoro::Task<bool> PatientController::deletePatientWithConfirmation(QWidget *context, PatientEntity patient,
                                                                   StateScope &scope, QString userId)
{
    const auto service = m_service;
    DialogHolder<DeletePatientDialog> holder;
    holder.dialog = new DeletePatientDialog(
        patient, userId,
        [service, patient, &scope, userId] { return service->deletePatient(patient, scope, userId); },
        m_getMedias, context);
    const int answer = co_await DialogAwaiter::open(holder.dialog);
    co_return answer == QDialog::Accepted;
}

QCoro::Task<> PatientController::showPatientContextMenu(QWidget *context, QPoint globalPosition,
                                                        PatientEntity patient, StateScope &scope)
{
    const QPointer<QWidget> tile(context);
    const QString userId = m_currentId->execute();
    const ContextChoice choice = askContextChoice(context, globalPosition);
    if (!tile)
        co_return;
    if (choice == ContextChoice::edit)
        co_await editPatientWithDialog(context, patient, scope, userId);
    else if (choice == ContextChoice::remove)
        co_await deletePatientWithConfirmation(context, patient, scope, userId);
}
