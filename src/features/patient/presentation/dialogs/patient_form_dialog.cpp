/*
 * Runs the name form shared by creation and editing. The constructor builds the fields from
 * Options and wires the swap, cancel and validate buttons. When the options ask for it, it also
 * chains Enter from the family name to the first name and then to submit. submit trims the names
 * and checks them against requireNames and against the patients the list notifier holds. It then
 * hands the names to the submit action through runAction and keeps the returned patient in
 * m_result. Validation messages and the failure text share the one error line.
 */
#include "features/patient/presentation/dialogs/patient_form_dialog.h"

#include "core/di/service_locator.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/app_icons.h"
#include "core/presentation/widgets/busy_button.h"
#include "core/presentation/widgets/dialog_title.h"
#include "core/presentation/widgets/error_label.h"
#include "core/state/state_scope.h"
#include "core/utils/guarded_zone.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString requiredText = QStringLiteral("Le nom et le prénom sont requis.");
const QString duplicateText = QStringLiteral("Un patient avec ce nom existe déjà.");

// Gives the patients to compare against. The list is empty when no StateScope is registered, when
// peek gives no notifier, or when the notifier's state holds no value; in those cases no duplicate
// can be found.
QList<PatientEntity> listedPatients()
{
    if (!sl().isRegistered<StateScope>())
        return {};
    const auto list = sl().get<StateScope>()->peek(patientListNotifierProvider());
    return list ? list->state().valueOr({}) : QList<PatientEntity>();
}
} // namespace

// m_options must be set before the line edits read the initial names from it, and the header
// declares it before them.
PatientFormDialog::PatientFormDialog(Options options, SubmitAction onSubmit, QWidget *parent)
    : ActionDialog(parent)
    , m_options(std::move(options))
    , m_onSubmit(std::move(onSubmit))
    , m_lastName(new QLineEdit(m_options.initialLastName, this))
    , m_firstName(new QLineEdit(m_options.initialFirstName, this))
    , m_swap(new QToolButton(this))
    , m_error(new ErrorLabel(QString(), this))
    , m_cancel(new QPushButton(QStringLiteral("Annuler"), this))
    , m_validate(new BusyButton(QStringLiteral("Valider"), AppThemeData::primaryColor(), this))
{
    setWindowTitle(m_options.title);
    setModal(true);
    setMinimumWidth(420);

    auto *title = new DialogTitle(m_options.title, this);
    m_swap->setObjectName(QStringLiteral("swapNames"));
    m_swap->setIcon(AppIcons::icon(AppIcons::swapHoriz));
    m_swap->setAutoRaise(true);
    m_swap->setToolTip(QStringLiteral("Inverser nom et prénom"));
    m_swap->setAccessibleName(QStringLiteral("Inverser nom et prénom"));
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(title, 1);
    titleRow->addWidget(m_swap);

    m_lastName->setObjectName(QStringLiteral("lastName"));
    m_lastName->setAccessibleName(QStringLiteral("Nom"));
    m_firstName->setObjectName(QStringLiteral("firstName"));
    m_firstName->setAccessibleName(QStringLiteral("Prénom"));
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Nom"), m_lastName);
    fields->addRow(QStringLiteral("Prénom"), m_firstName);

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAccessibleName(QStringLiteral("Annuler"));
    m_cancel->setAutoDefault(false);
    m_validate->setObjectName(QStringLiteral("validateButton"));
    m_validate->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_validate);

    auto *column = new QVBoxLayout(this);
    column->addLayout(titleRow);
    column->addLayout(fields);
    column->addWidget(m_error);
    column->addLayout(buttons);

    // The family name is saved first because the next line overwrites it.
    connect(m_swap, &QToolButton::clicked, this, [this] {
        const QString lastName = m_lastName->text();
        m_lastName->setText(m_firstName->text());
        m_firstName->setText(lastName);
    });
    connect(m_cancel, &QPushButton::clicked, this, &PatientFormDialog::reject);
    connect(m_validate, &QPushButton::clicked, this, &PatientFormDialog::submit);
    // With focusAndSubmitFromKeyboard, Enter in the family name moves the focus to the first name,
    // and Enter in the first name submits. Without it, the focus is not placed on either field.
    if (m_options.focusAndSubmitFromKeyboard) {
        connect(m_lastName, &QLineEdit::returnPressed, m_firstName, qOverload<>(&QWidget::setFocus));
        connect(m_firstName, &QLineEdit::returnPressed, this, &PatientFormDialog::submit);
        m_lastName->setFocus();
    }
    // Tab goes family name, first name, swap, Annuler, Valider, whatever the layout order is.
    setTabOrder(m_lastName, m_firstName);
    setTabOrder(m_firstName, m_swap);
    setTabOrder(m_swap, m_cancel);
    setTabOrder(m_cancel, m_validate);
}

QString PatientFormDialog::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

// A line edit emits returnPressed and lets the key travel up to the dialog; dropping the key here
// keeps QDialog from acting on it. In the edit form Enter therefore does nothing, and Escape still
// reaches QDialog and rejects.
void PatientFormDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the fields (next field, submit), never to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void PatientFormDialog::submit()
{
    // A submission is already running, for example after Enter is pressed twice in the first name;
    // this second call is dropped.
    if (isBusy())
        return;
    // Trimmed before every check and before submitting, so "  Jean " is checked and sent as
    // "Jean".
    const QString firstName = m_firstName->text().trimmed();
    const QString lastName = m_lastName->text().trimmed();
    // The edit form turns requireNames off and leaves empty names to the submit action.
    if (m_options.requireNames && (firstName.isEmpty() || lastName.isEmpty())) {
        showError(requiredText);
        return;
    }
    // The duplicate check runs in both forms; in the edit form it skips the edited patient.
    if (isDuplicate(firstName, lastName)) {
        showError(duplicateText);
        return;
    }
    m_error->hide();
    // The submit coroutine can finish after the dialog is gone. It therefore captures a guarded
    // pointer and copies of the action and names, not this.
    const QPointer<PatientFormDialog> self(this);
    runAction(
        m_validate, {m_lastName, m_firstName, m_swap, m_cancel},
        [self, onSubmit = m_onSubmit, firstName, lastName]() -> QCoro::Task<> {
            const PatientEntity patient = co_await onSubmit(firstName, lastName);
            // The returned patient is kept only if the dialog still exists.
            if (self)
                self->m_result = patient;
        },
        [this] { showError(m_options.failureText); });
}

bool PatientFormDialog::isDuplicate(const QString &firstName, const QString &lastName) const
{
    // Case is ignored on both names: "jean" with "DUPONT" matches a listed Jean Dupont, while Jean
    // with another family name does not. Listed names are compared as stored, without trimming.
    const QString first = firstName.toLower();
    const QString last = lastName.toLower();
    for (const PatientEntity &patient : listedPatients()) {
        // In the edit form the patient being renamed is skipped, so keeping its own name is not a
        // duplicate.
        if (m_options.editedId && patient.id() == *m_options.editedId)
            continue;
        if (patient.firstName().toLower() == first && patient.lastName().toLower() == last)
            return true;
    }
    return false;
}

void PatientFormDialog::showError(const QString &text)
{
    m_error->showMessage(text);
}
