#pragma once

#include "features/api_server/domain/entities/web_socket_event_entity.h"
#include "features/media/domain/entities/media_entity.h"
#include "features/patient/domain/entities/patient_entity.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DeviceIdService;
class GetCurrentIdUseCase;
class GetMediaUrlUseCase;
class ILogRepository;
class ISlideshowPageController;
class IWebSocketEventFeedback;
class MediaListNotifier;
class PatientListNotifier;
class PatientCurrentController;
class PictureLoader;
class StateScope;

// Applies one change made on another workstation to what this one shows: the patient list, the
// open patient, the patients' picture lists and the open patient's slideshow, and tells the user
// who changed what.
class ApiServerWebSocketEventHandler
{
public:
    struct Collaborators
    {
        std::shared_ptr<ILogRepository> log;
        std::shared_ptr<PatientCurrentController> currentPatient;
        std::shared_ptr<DeviceIdService> deviceIds;
        std::shared_ptr<GetMediaUrlUseCase> mediaUrls;
        std::shared_ptr<GetCurrentIdUseCase> currentId;
        std::shared_ptr<IWebSocketEventFeedback> feedback;
        std::shared_ptr<PictureLoader> pictures;
    };

    explicit ApiServerWebSocketEventHandler(Collaborators collaborators);

    // Never fails: every failure is logged and the event dropped.
    QCoro::Task<> handleEvent(WebSocketEventEntity event, StateScope &scope);

    // "Dupont Jean" for lastName DUPONT and firstName jean: each name capitalised, family first.
    static QString displayName(const PatientEntity &patient);

private:
    QCoro::Task<> dispatch(const WebSocketEventEntity &event, StateScope &scope);
    void onPatientCreated(const WebSocketEventEntity &event, StateScope &scope);
    void onPatientUpdated(const WebSocketEventEntity &event, StateScope &scope);
    QCoro::Task<> onPatientDeleted(WebSocketEventEntity event, StateScope &scope);
    void onPatientOpened(const WebSocketEventEntity &event, StateScope &scope);
    void onMediaUploaded(const WebSocketEventEntity &event, StateScope &scope);
    void onMediaUpdated(const WebSocketEventEntity &event, StateScope &scope);
    void onMediaDeleted(const WebSocketEventEntity &event, StateScope &scope);

    // The loaded patient list for a patient event; none (with its log line) when the event lacks
    // its patient or the list is still loading.
    std::shared_ptr<PatientListNotifier> patientListFor(const WebSocketEventEntity &event,
                                                        StateScope &scope) const;
    void logMediaListNotReady(WebSocketEventType type) const;
    bool isOtherUsers(const WebSocketEventEntity &event) const;
    bool isCurrentPatient(const PatientEntity &patient, StateScope &scope) const;
    // The patient's picture list when it is loaded; none while loading, failed or never read.
    std::shared_ptr<MediaListNotifier> readyMediaList(const QString &patientId, StateScope &scope) const;
    QUrl thumbnailUrl(const MediaEntity &media, const QString &patientId) const;
    // The slideshow of the patient when one is on screen.
    std::shared_ptr<ISlideshowPageController> attachedSlideshow(const QString &patientId,
                                                                StateScope &scope) const;
    int pendingCount(const QString &patientId, StateScope &scope) const;
    // A picture that arrives is shown when the user is looking at a picture.
    void followUpload(const QString &patientId, const QList<MediaEntity> &updated, const QString &mediaId,
                      StateScope &scope) const;
    // The user stays on the picture they were looking at; a slideshow with nothing left closes.
    void followDeletion(const QString &patientId, int deletedIndex, int remaining, StateScope &scope) const;
    void forgetRenditions(const MediaEntity &media, const QString &patientId) const;
    // A failure to show feedback is logged and never stops the handling.
    void notify(const std::function<void()> &show) const;

    Collaborators m_with;
};
