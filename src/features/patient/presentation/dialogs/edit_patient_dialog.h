#pragma once

#include "features/patient/presentation/dialogs/patient_form_dialog.h"

// Renames a patient. Empty names are the server's to refuse; keeping the same name is fine.
class EditPatientDialog final : public PatientFormDialog
{
    Q_OBJECT
public:
    EditPatientDialog(const QString &id, const QString &firstName, const QString &lastName,
                      SubmitAction onSubmit, QWidget *parent = nullptr);
};
