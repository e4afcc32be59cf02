/*
 * Opens the create, edit and delete dialogs and the tile context menu. Each dialog gets a callback
 * into PatientApplicationService and is awaited through DialogAwaiter. A DialogHolder in each
 * coroutine frame deletes its dialog when the coroutine ends. QPointer guards around the dialog
 * and the calling widget let the code notice a widget destroyed during an await. Every callback
 * captures the StateScope by reference, so that scope must outlive the dialog.
 */
#include "features/patient/presentation/controllers/patient_controller.h"

#include "core/presentation/controllers/snackbar_controller.h"
#include "core/presentation/helpers/dialog_awaiter.h"
#include "core/presentation/helpers/menu_awaiter.h"
#include "core/presentation/menus/app_menu.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/patient/application/patient_application_service.h"
#include "features/patient/presentation/dialogs/create_patient_dialog.h"
#include "features/patient/presentation/dialogs/delete_patient_dialog.h"
#include "features/patient/presentation/dialogs/edit_patient_dialog.h"

#include <QPointer>

namespace {

const QString updatedToast = QStringLiteral("Patient mis à jour");

// Owned by the coroutine: the dialog goes with the frame whatever happens to the screen.
template <typename Dialog> struct DialogHolder
{
    QPointer<Dialog> dialog;
    // Runs on normal end and on exception. If the dialog was already destroyed, for example with
    // its parent, the QPointer is null and delete does nothing.
    ~DialogHolder() { delete dialog.data(); }
};

enum class ContextChoice
{
    none,
    edit,
    remove
};

struct ContextMenu
{
    AppMenu *menu;
    QAction *edit;
    QAction *remove;
};

// The menu is parented to `context`, so Qt deletes it with that widget.
ContextMenu contextMenu(QWidget *context)
{
    auto *menu = new AppMenu(context);
    menu->setObjectName(QStringLiteral("patientContextMenu"));
    QAction *edit = menu->addAction(QStringLiteral("Editer"));
    QAction *remove = menu->addAction(QStringLiteral("Supprimer"));
    return {menu, edit, remove};
}

QCoro::Task<ContextChoice> askContextChoice(QWidget *context, QPoint position)
{
    const ContextMenu menu = contextMenu(context);
    const QAction *chosen = co_await MenuAwaiter::choose(menu.menu, position);
    // A dismissed menu gives no action, which is neither entry and so maps to none.
    co_return chosen == menu.edit ? ContextChoice::edit
                                  : (chosen == menu.remove ? ContextChoice::remove : ContextChoice::none);
}

} // namespace

PatientController::PatientController(std::shared_ptr<PatientApplicationService> service,
                                     std::shared_ptr<IPatientPhotoCounter> photoCounter,
                                     std::shared_ptr<GetCurrentIdUseCase> currentId)
    : m_service(std::move(service))
    , m_photoCounter(std::move(photoCounter))
    , m_currentId(std::move(currentId))
{}

QCoro::Task<std::optional<PatientEntity>> PatientController::createPatientWithDialog(QWidget *context,
                                                                                     StateScope &scope,
                                                                                     QString userId,
                                                                                     CreateDialogText text)
{
    // The callback holds its own copy of the service pointer, so the service stays alive while the
    // dialog can still call it.
    const auto service = m_service;
    DialogHolder<CreatePatientDialog> holder;
    holder.dialog = new CreatePatientDialog(
        [service, &scope, userId](QString firstName, QString lastName) {
            return service->addPatient(firstName, lastName, scope, userId);
        },
        text.firstName, text.lastName, text.title.isEmpty() ? CreatePatientDialog::defaultTitle : text.title,
        context);
    co_await DialogAwaiter::open(holder.dialog);
    // A dialog destroyed during the await yields no patient, the same as a cancelled one.
    co_return holder.dialog ? holder.dialog->result() : std::nullopt;
}

QCoro::Task<std::optional<PatientEntity>> PatientController::editPatientWithDialog(QWidget *context,
                                                                                   PatientEntity patient,
                                                                                   StateScope &scope,
                                                                                   QString userId)
{
    // Watched across the await; the toast needs a live widget to attach to.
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
    // No toast when the dialog gave no result or the screen closed meanwhile, but the updated
    // patient is still returned.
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
        m_photoCounter, context);
    const int answer = co_await DialogAwaiter::open(holder.dialog);
    // Any answer other than Accepted, a cancel included, reports that nothing was deleted.
    co_return answer == QDialog::Accepted;
}

QCoro::Task<> PatientController::showPatientContextMenu(QWidget *context, QPoint globalPosition,
                                                        PatientEntity patient, StateScope &scope)
{
    const QPointer<QWidget> tile(context);
    // Read before the menu opens, so the chosen action uses the id current at the click.
    const QString userId = m_currentId->execute();
    const ContextChoice choice = co_await askContextChoice(context, globalPosition);
    // The tile may have been destroyed while the menu was open. Opening a dialog on it would use a
    // dead parent, so the choice is dropped.
    if (!tile)
        co_return;
    if (choice == ContextChoice::edit)
        co_await editPatientWithDialog(context, patient, scope, userId);
    else if (choice == ContextChoice::remove)
        co_await deletePatientWithConfirmation(context, patient, scope, userId);
}
