#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include "core/presentation/widgets/action_dialog.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class BusyButton;
class ErrorLabel;
class IPatientPhotoCounter;
class ProgressRing;
class QLabel;

// Confirms the deletion of a patient and its pictures, saying how many pictures go with it.
// When they cannot be counted the dialog says so rather than claiming there are none.
class DeletePatientDialog final : public ActionDialog
{
    Q_OBJECT
public:
    using ConfirmAction = Action;

    DeletePatientDialog(PatientEntity patient, QString userId, ConfirmAction onConfirm,
                        std::shared_ptr<IPatientPhotoCounter> photoCounter, QWidget *parent = nullptr);

    QString bodyText() const;
    QString errorText() const;
    // The counted pictures; none while counting or when the count failed.
    const std::optional<qsizetype> &photoCount() const { return m_count; }
    bool isCounting() const { return m_counting; }

    void confirm();

private:
    QCoro::Task<> countPhotos();
    void showCount();

    PatientEntity m_patient;
    QString m_userId;
    ConfirmAction m_onConfirm;
    std::shared_ptr<IPatientPhotoCounter> m_photoCounter;
    ProgressRing *m_countRing;
    QLabel *m_body;
    ErrorLabel *m_error;
    QPushButton *m_cancel;
    BusyButton *m_delete;
    std::optional<qsizetype> m_count;
    bool m_counting = true;
};
