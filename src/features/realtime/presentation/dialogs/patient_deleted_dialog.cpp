/*
 * Builds the deletion dialog: a title, a wrapped message that the patient is gone and a single
 * "Fermer" button. Each widget gets an object name and an accessible name taken from its own text.
 */
#include "features/realtime/presentation/dialogs/patient_deleted_dialog.h"

#include "core/presentation/widgets/dialog_title.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PatientDeletedDialog::PatientDeletedDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("patientDeletedDialog"));
    setWindowTitle(QStringLiteral("Patient supprimé"));
    setAccessibleName(windowTitle());
    auto *text = new QLabel(
        QStringLiteral("Ce patient a été supprimé. Vous allez être redirigé vers la liste des patients."),
        this);
    text->setObjectName(QStringLiteral("patientDeletedText"));
    text->setWordWrap(true);
    text->setAccessibleName(text->text());
    auto *buttons = new QDialogButtonBox(this);
    // With AcceptRole and clicked tied to accept(), the button closes the dialog as accepted;
    // setDefault lets Enter press it.
    QPushButton *close = buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(close->text());
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(new DialogTitle(windowTitle(), this));
    layout->addWidget(text);
    layout->addWidget(buttons);
    // With word wrap on, the message breaks within this width instead of widening the dialog
    // without limit.
    setMinimumWidth(420);
}
