#pragma once

#include "features/patient/presentation/dialogs/patient_form_dialog.h"

// A new patient: both names required, no duplicate of a listed patient; the family name has the
// focus and Enter moves on, then submits.
class CreatePatientDialog final : public PatientFormDialog
{
    Q_OBJECT
public:
    static inline const QString defaultTitle = QStringLiteral("Nouveau patient");

    CreatePatientDialog(SubmitAction onSubmit, const QString &initialFirstName = {},
                        const QString &initialLastName = {}, const QString &title = defaultTitle,
                        QWidget *parent = nullptr);
};
