/*
 * Asks the user to confirm a patient's deletion while it counts that patient's photos in the
 * background. The constructor lays out a progress ring, a hidden body text, an error line and the
 * two buttons, then starts countPhotos. When the count settles, showCount swaps the ring for a
 * sentence that gives the number or says it is unknown. Supprimer runs the confirm action through
 * ActionDialog::runAction, together with a callback that shows the error line.
 */
#include "features/patient/presentation/dialogs/delete_patient_dialog.h"

#include "core/presentation/theme/app_theme_data.h"
#include "core/presentation/widgets/busy_button.h"
#include "core/presentation/widgets/dialog_title.h"
#include "core/presentation/widgets/error_label.h"
#include "core/presentation/widgets/progress_ring.h"
#include "core/utils/guarded_zone.h"
#include "features/patient/domain/i_patient_photo_counter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {}

DeletePatientDialog::DeletePatientDialog(PatientEntity patient, QString userId, ConfirmAction onConfirm,
                                         std::shared_ptr<IPatientPhotoCounter> photoCounter, QWidget *parent)
    : ActionDialog(parent)
    , m_patient(std::move(patient))
    , m_userId(std::move(userId))
    , m_onConfirm(std::move(onConfirm))
    , m_photoCounter(std::move(photoCounter))
    , m_countRing(new ProgressRing(20, AppThemeData::primaryColor(), this))
    , m_body(new QLabel(this))
    , m_error(
          new ErrorLabel(QStringLiteral("Une erreur est survenue lors de la suppression du patient"), this))
    , m_cancel(new QPushButton(QStringLiteral("Annuler"), this))
    , m_delete(new BusyButton(QStringLiteral("Supprimer"), AppThemeData::errorColor(), this))
{
    setObjectName(QStringLiteral("deletePatientDialog"));
    setWindowTitle(QStringLiteral("Suppression"));
    setModal(true);
    setMinimumWidth(420);

    auto *title = new DialogTitle(QStringLiteral("Suppression"), this);
    m_body->setObjectName(QStringLiteral("bodyText"));
    m_body->setWordWrap(true);
    // Stays hidden until showCount fills it, so bodyText() returns an empty string while the count
    // is running.
    m_body->hide();
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAccessibleName(QStringLiteral("Annuler"));
    // Annuler and Supprimer both turn off auto-default, so neither becomes the dialog's default
    // button and pressing Enter does not press Supprimer.
    m_cancel->setAutoDefault(false);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setAutoDefault(false);
    m_delete->setStyleSheet(AppThemeData::destructiveButtonStyleSheet());

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_delete);
    auto *column = new QVBoxLayout(this);
    column->addWidget(title);
    column->addWidget(m_countRing, 0, Qt::AlignLeft);
    column->addWidget(m_body);
    column->addWidget(m_error);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &DeletePatientDialog::reject);
    connect(m_delete, &QPushButton::clicked, this, &DeletePatientDialog::confirm);
    // Started last, once every widget the count touches exists; the constructor hands the task to
    // GuardedZone::spawn and does not await it.
    GuardedZone::spawn(countPhotos());
}

QString DeletePatientDialog::bodyText() const
{
    // Empty while the text is hidden, that is until the count has settled.
    return m_body->isHidden() ? QString() : m_body->text();
}

QString DeletePatientDialog::errorText() const
{
    // Empty unless a failed confirmation has shown the error line.
    return m_error->isHidden() ? QString() : m_error->text();
}

QCoro::Task<> DeletePatientDialog::countPhotos()
{
    // The dialog can be closed and deleted while the count is awaited; self then turns null and no
    // member is touched afterwards.
    QPointer<DeletePatientDialog> self(this);
    std::optional<qsizetype> count;
    try {
        // The patient id and user are read before the await, while the dialog still exists. A
        // thrown std::exception leaves count empty.
        count = co_await m_photoCounter->countPhotos(m_patient.id(), m_userId);
    } catch (const std::exception &) {
        // Shown as unknown: "0 photos" would invite deleting pictures that do exist.
    }
    if (!self)
        co_return;
    // Stored even when empty, so after a failed count photoCount() stays empty while isCounting()
    // turns false.
    m_count = count;
    m_counting = false;
    showCount();
}

void DeletePatientDialog::showCount()
{
    // With a count of 3 the sentence ends "ainsi que ses 3 photos ?": the first arg fills %1 with
    // the full name and the second fills %2 with the number. An empty count takes the sentence
    // that says the number could not be determined.
    const QString text =
        m_count
            ? QStringLiteral("Êtes-vous sûr de vouloir supprimer le patient %1 ainsi que ses %2 photos ?")
                  .arg(m_patient.fullName())
                  .arg(*m_count)
            : QStringLiteral("Êtes-vous sûr de vouloir supprimer le patient %1 ainsi que toutes ses photos ? "
                             "Leur nombre n'a pas pu être déterminé.")
                  .arg(m_patient.fullName());
    m_countRing->hide();
    m_body->setText(text);
    m_body->show();
    // The text arrives after the dialog was sized for the ring: make room for its lines.
    adjustSize();
}

void DeletePatientDialog::confirm()
{
    // Hidden first so that a retry does not keep the earlier failure on screen while the action
    // runs.
    m_error->hide();
    runAction(m_delete, {m_cancel}, m_onConfirm, [this] { m_error->show(); });
}
