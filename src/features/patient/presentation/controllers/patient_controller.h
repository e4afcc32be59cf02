#pragma once

#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QPoint>

#include <memory>
#include <optional>

class GetCurrentIdUseCase;
class IPatientPhotoCounter;
class PatientApplicationService;
class StateScope;
class QWidget;

// Runs the patient dialogs: each dialog's action goes through the application service, so the
// shared list changes only once the server agreed.
class PatientController
{
public:
    PatientController(std::shared_ptr<PatientApplicationService> service,
                      std::shared_ptr<IPatientPhotoCounter> photoCounter,
                      std::shared_ptr<GetCurrentIdUseCase> currentId);

    struct CreateDialogText
    {
        QString firstName;
        QString lastName;
        // Empty: the dialog's usual title.
        QString title;
    };

    // The created patient, or none when cancelled. `text` prefills the form and names the dialog.
    QCoro::Task<std::optional<PatientEntity>>
    createPatientWithDialog(QWidget *context, StateScope &scope, QString userId, CreateDialogText text = {});
    // The updated patient, or none; "Patient mis à jour" when the screen is still there.
    QCoro::Task<std::optional<PatientEntity>> editPatientWithDialog(QWidget *context, PatientEntity patient,
                                                                    StateScope &scope, QString userId);
    QCoro::Task<bool> deletePatientWithConfirmation(QWidget *context, PatientEntity patient,
                                                    StateScope &scope, QString userId);
    // "Editer" / "Supprimer" at the pointer; a choice made after `context` left is ignored.
    QCoro::Task<> showPatientContextMenu(QWidget *context, QPoint globalPosition, PatientEntity patient,
                                         StateScope &scope);

private:
    std::shared_ptr<PatientApplicationService> m_service;
    std::shared_ptr<IPatientPhotoCounter> m_photoCounter;
    std::shared_ptr<GetCurrentIdUseCase> m_currentId;
};
