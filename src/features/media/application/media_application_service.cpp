/*
 * Each operation awaits its use case against the server first, then updates the patient's media
 * list read through the scope, then stamps the patient's last modified date with the current UTC
 * time. Because the list and the date change only after the await returns, a use case that throws
 * leaves both as they were. The list notifier is keyed by patient id, so each change reaches only
 * that patient's list.
 */
#include "features/media/application/media_application_service.h"

#include "core/state/state_scope.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/domain/usecases/delete_media_use_case.h"
#include "features/media/domain/usecases/upload_edited_media_use_case.h"
#include "features/media/domain/usecases/upload_media_use_case.h"
#include "features/patient/application/patient_local_update_service.h"

MediaApplicationService::MediaApplicationService(std::shared_ptr<UploadMediaUseCase> upload,
                                                 std::shared_ptr<UploadEditedMediaUseCase> uploadEdited,
                                                 std::shared_ptr<DeleteMediaUseCase> remove,
                                                 std::shared_ptr<PatientLocalUpdateService> patientUpdate)
    : m_upload(std::move(upload))
    , m_uploadEdited(std::move(uploadEdited))
    , m_delete(std::move(remove))
    , m_patientUpdate(std::move(patientUpdate))
{}

QCoro::Task<MediaEntity> MediaApplicationService::uploadMedia(QByteArray bytes, QString fileName,
                                                              PatientEntity patient, StateScope &scope,
                                                              QString userId,
                                                              std::function<void()> beforeMediaAdded)
{
    const MediaEntity created = co_await m_upload->execute(bytes, fileName, patient.id(), userId);
    // addMedia does nothing while the list is still loading or has failed; the media then arrives
    // with the server's answer to that load.
    scope.read(mediaListNotifierProvider(), patient.id())->addMedia(created);
    // The callback runs after the list holds the new media and before the patient's date is
    // changed.
    if (beforeMediaAdded)
        beforeMediaAdded();
    touchPatient(patient, scope);
    co_return created;
}

QCoro::Task<MediaEntity> MediaApplicationService::uploadEditedMedia(QByteArray bytes, MediaEntity media,
                                                                    PatientEntity patient, StateScope &scope,
                                                                    QString userId)
{
    const MediaEntity updated = co_await m_uploadEdited->execute(bytes, media.id(), patient.id(), userId);
    // The old media's id picks the entry to replace, and the whole list is sorted again
    // afterwards.
    scope.read(mediaListNotifierProvider(), patient.id())->updateMedia(media, updated);
    touchPatient(patient, scope);
    co_return updated;
}

QCoro::Task<> MediaApplicationService::deleteMedia(MediaEntity media, PatientEntity patient,
                                                   StateScope &scope, QString userId)
{
    co_await m_delete->execute(media, patient.id(), userId);
    // Removal matches by id, so a media whose other fields changed is still removed.
    scope.read(mediaListNotifierProvider(), patient.id())->removeMedia(media);
    touchPatient(patient, scope);
}

// Each successful change ends here, so the patient's date moves even when its list was never
// loaded.
void MediaApplicationService::touchPatient(const PatientEntity &patient, StateScope &scope) const
{
    m_patientUpdate->updateLastModifiedDate(QDateTime::currentDateTimeUtc(), patient, scope);
}
