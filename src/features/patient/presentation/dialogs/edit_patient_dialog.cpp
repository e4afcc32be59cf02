/*
 * Builds the edit form on PatientFormDialog. The id goes to editedId so that the duplicate check
 * skips the patient itself. Empty names pass through to the submit action, and Enter neither moves
 * the focus nor submits.
 */
#include "features/patient/presentation/dialogs/edit_patient_dialog.h"

EditPatientDialog::EditPatientDialog(const QString &id, const QString &firstName, const QString &lastName,
                                     SubmitAction onSubmit, QWidget *parent)
    : PatientFormDialog(
          Options{.title = QStringLiteral("Editer le patient"),
                  .initialFirstName = firstName,
                  .initialLastName = lastName,
                  .editedId = id,
                  .requireNames = false,
                  .focusAndSubmitFromKeyboard = false,
                  .failureText = QStringLiteral("Une erreur est survenue lors de la mise à jour du patient")},
          std::move(onSubmit), parent)
{
    setObjectName(QStringLiteral("editPatientDialog"));
}
