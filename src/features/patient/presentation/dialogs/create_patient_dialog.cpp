/*
 * Builds the create form on PatientFormDialog with the given title and names and a creation
 * failure text. requireNames and focusAndSubmitFromKeyboard keep their true defaults, and editedId
 * stays empty.
 */
#include "features/patient/presentation/dialogs/create_patient_dialog.h"

CreatePatientDialog::CreatePatientDialog(SubmitAction onSubmit, const QString &initialFirstName,
                                         const QString &initialLastName, const QString &title,
                                         QWidget *parent)
    : PatientFormDialog(
          Options{.title = title,
                  .initialFirstName = initialFirstName,
                  .initialLastName = initialLastName,
                  .failureText = QStringLiteral("Une erreur est survenue lors de la création du patient")},
          std::move(onSubmit), parent)
{
    setObjectName(QStringLiteral("createPatientDialog"));
}
