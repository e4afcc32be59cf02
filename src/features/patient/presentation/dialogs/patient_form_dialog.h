#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include "core/presentation/widgets/action_dialog.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class BusyButton;
class ErrorLabel;
class QLabel;
class QLineEdit;
class QToolButton;

// The form shared by the create and edit dialogs: family name and first name, a swap button,
// an error line, "Annuler" and "Valider". The submit action talks to the server; the dialog
// closes with its patient, or stays open with the failure text so the user can retry.
class PatientFormDialog : public ActionDialog
{
    Q_OBJECT
public:
    using SubmitAction = std::function<QCoro::Task<PatientEntity>(QString firstName, QString lastName)>;

    struct Options
    {
        QString title;
        QString initialFirstName;
        QString initialLastName;
        // Edit: the patient itself is not a duplicate of itself.
        std::optional<QString> editedId;
        bool requireNames = true;
        bool focusAndSubmitFromKeyboard = true;
        QString failureText;
    };

    PatientFormDialog(Options options, SubmitAction onSubmit, QWidget *parent = nullptr);

    // The patient once the submit action succeeded.
    const std::optional<PatientEntity> &result() const { return m_result; }
    QString errorText() const;

    // The validation and submission behind "Valider".
    void submit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool isDuplicate(const QString &firstName, const QString &lastName) const;
    void showError(const QString &text);

    Options m_options;
    SubmitAction m_onSubmit;
    QLineEdit *m_lastName;
    QLineEdit *m_firstName;
    QToolButton *m_swap;
    ErrorLabel *m_error;
    QPushButton *m_cancel;
    BusyButton *m_validate;
    std::optional<PatientEntity> m_result;
};
