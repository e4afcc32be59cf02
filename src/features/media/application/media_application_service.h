#pragma once

#include "features/media/domain/entities/media_entity.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QByteArray>
#include <QCoroTask>

#include <functional>
#include <memory>

class DeleteMediaUseCase;
class PatientLocalUpdateService;
class StateScope;
class UploadEditedMediaUseCase;
class UploadMediaUseCase;

// Media changes made on this workstation: the server first, then the patient's media list and
// its modification date, so that a failed call changes nothing on screen.
class MediaApplicationService
{
public:
    MediaApplicationService(std::shared_ptr<UploadMediaUseCase> upload,
                            std::shared_ptr<UploadEditedMediaUseCase> uploadEdited,
                            std::shared_ptr<DeleteMediaUseCase> remove,
                            std::shared_ptr<PatientLocalUpdateService> patientUpdate);

    // `beforeMediaAdded` runs once the list already shows the new media.
    QCoro::Task<MediaEntity> uploadMedia(QByteArray bytes, QString fileName, PatientEntity patient,
                                         StateScope &scope, QString userId,
                                         std::function<void()> beforeMediaAdded = {});
    QCoro::Task<MediaEntity> uploadEditedMedia(QByteArray bytes, MediaEntity media, PatientEntity patient,
                                               StateScope &scope, QString userId);
    QCoro::Task<> deleteMedia(MediaEntity media, PatientEntity patient, StateScope &scope, QString userId);

private:
    void touchPatient(const PatientEntity &patient, StateScope &scope) const;

    std::shared_ptr<UploadMediaUseCase> m_upload;
    std::shared_ptr<UploadEditedMediaUseCase> m_uploadEdited;
    std::shared_ptr<DeleteMediaUseCase> m_delete;
    std::shared_ptr<PatientLocalUpdateService> m_patientUpdate;
};
