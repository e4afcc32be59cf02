/*
 * Applies realtime server events to this workstation: the patient list, the patient open
 * elsewhere, media lists and the slideshow position, then tells the user through the feedback
 * collaborator. handleEvent drops events stamped with this device's id or another user's id;
 * dispatch then routes each event type to its own handler. Handlers reach shared state through the
 * StateScope and leave lists alone while they are loading or hold no data. Failures are logged,
 * not rethrown, both inside each handler and around the whole event. Notices go through notify, so
 * a notice that throws does not undo the state change already made.
 */
#include "features/realtime/application/api_server_web_socket_event_handler.h"

#include "core/images/picture_loader.h"
#include "core/log/i_log_repository.h"
#include "core/services/device_id_service.h"
#include "core/state/state_scope.h"
#include "core/utils/uri_component.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/media/application/providers/gateway_pending_media_provider.h"
#include "features/media/application/providers/media_list_notifier_provider.h"
#include "features/media/application/providers/slideshow_state_providers.h"
#include "features/media/domain/mappers/media_model_to_entity_mapper.h"
#include "features/media/domain/media_constants.h"
#include "features/media/domain/usecases/get_media_url_use_case.h"
#include "features/media/domain/utils/slideshow_positions.h"
#include "features/patient/application/patient_current_controller.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/patient/domain/mappers/patient_model_to_entity_mapper.h"
#include "features/realtime/application/i_web_socket_event_feedback.h"
#include "features/realtime/application/providers/websocket_current_patient_provider.h"

#include <utility>

namespace {

// Starts every log line written by this handler.
const QString prefix = QStringLiteral("ApiServerWebSocketEventHandler: ");

// Upper-cases the first character and lower-cases the rest: "dUPONT" becomes "Dupont". An empty
// name is returned as is.
QString capitalised(const QString &name)
{
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1).toLower();
}

using Symbol = IWebSocketEventFeedback::Symbol;

// A linear search by id that returns the first match, or nullopt.
std::optional<MediaEntity> findMedia(const QList<MediaEntity> &medias, const QString &id)
{
    for (const MediaEntity &media : medias) {
        if (media.id() == id)
            return media;
    }
    return std::nullopt;
}

} // namespace

ApiServerWebSocketEventHandler::ApiServerWebSocketEventHandler(Collaborators collaborators)
    : m_with(std::move(collaborators))
{}

// Family name then first name, each capitalised: "DUPONT" and "jean" give "Dupont Jean".
QString ApiServerWebSocketEventHandler::displayName(const PatientEntity &patient)
{
    return capitalised(patient.lastName()) + QLatin1Char(' ') + capitalised(patient.firstName());
}

// The event is taken by value so it outlives the caller while dispatch is awaited. A failure
// anywhere below is logged with the event's wire name and never escapes the coroutine.
QCoro::Task<> ApiServerWebSocketEventHandler::handleEvent(WebSocketEventEntity event, StateScope &scope)
{
    const std::shared_ptr<ILogRepository> log = m_with.log;
    try {
        if (event.deviceId && *event.deviceId == m_with.deviceIds->getDeviceId())
            co_return; // this workstation's own change: its screens show it already
        // Events of other users are ignored, and every event is ignored while nobody is signed in.
        if (isOtherUsers(event)) {
            log->logWarning(prefix + QStringLiteral("Ignoring %1 event of another user (userId=%2)")
                                         .arg(webSocketEventTypeWireName(event.type), event.userId));
            co_return;
        }
        co_await dispatch(event, scope);
    } catch (const std::exception &failure) {
        log->logException(prefix + QStringLiteral("Error handling event ") +
                              webSocketEventTypeWireName(event.type),
                          failure);
    }
}

// Only patientDeleted suspends, because it may wait on a dialog; every other type completes
// synchronously. A type with no case here is dropped silently.
QCoro::Task<> ApiServerWebSocketEventHandler::dispatch(const WebSocketEventEntity &event, StateScope &scope)
{
    switch (event.type) {
    case WebSocketEventType::patientCreated:
        onPatientCreated(event, scope);
        break;
    case WebSocketEventType::patientUpdated:
        onPatientUpdated(event, scope);
        break;
    case WebSocketEventType::patientDeleted:
        co_await onPatientDeleted(event, scope);
        break;
    case WebSocketEventType::patientOpened:
        onPatientOpened(event, scope);
        break;
    case WebSocketEventType::patientClosed:
        // A close only clears the patient known to be open elsewhere. No list changes and no
        // notice is shown.
        scope.read(websocketCurrentPatientProvider())->set(std::nullopt);
        break;
    case WebSocketEventType::mediaUploaded:
        onMediaUploaded(event, scope);
        break;
    case WebSocketEventType::mediaUpdated:
        onMediaUpdated(event, scope);
        break;
    case WebSocketEventType::mediaDeleted:
        onMediaDeleted(event, scope);
        break;
    }
}

// Adds the patient to a loaded list. The notice carries the patient so it can be opened, except
// when it is already the current patient.
void ApiServerWebSocketEventHandler::onPatientCreated(const WebSocketEventEntity &event, StateScope &scope)
{
    const std::shared_ptr<PatientListNotifier> list = patientListFor(event, scope);
    if (!list)
        return;
    try {
        // The event's patient is known to be present here, because patientListFor returned null
        // otherwise.
        const PatientEntity patient = PatientModelToEntityMapper::map(*event.patient);
        list->addPatient(patient);
        const bool isCurrent = isCurrentPatient(patient, scope);
        notify([&] {
            m_with.feedback->showNotice({displayName(patient), QStringLiteral("Patient créé"),
                                         Symbol::patientAdded,
                                         isCurrent ? std::nullopt : std::optional(patient)});
        });
    } catch (const std::exception &failure) {
        m_with.log->logException(prefix + QStringLiteral("Error in patient_created"), failure);
    }
}

// Updates the patient in place, or adds it if missing. If it is the current patient, the current
// record is replaced too, so open pages show the new data.
void ApiServerWebSocketEventHandler::onPatientUpdated(const WebSocketEventEntity &event, StateScope &scope)
{
    const std::shared_ptr<PatientListNotifier> list = patientListFor(event, scope);
    if (!list)
        return;
    try {
        const PatientEntity patient = PatientModelToEntityMapper::map(*event.patient);
        // A patient the list lacks was created while this workstation was not listening.
        if (list->findById(patient.id()))
            list->updatePatient(patient);
        else
            list->addPatient(patient);
        const bool isCurrent = isCurrentPatient(patient, scope);
        if (isCurrent)
            m_with.currentPatient->setCurrentPatient(patient, scope);
        notify([&] {
            m_with.feedback->showNotice({displayName(patient), QStringLiteral("Patient modifié"),
                                         Symbol::patientEdited,
                                         isCurrent ? std::nullopt : std::optional(patient)});
        });
    } catch (const std::exception &failure) {
        m_with.log->logException(prefix + QStringLiteral("Error in patient_updated"), failure);
    }
}

// Runs even without a loaded list when the deleted patient is the current one. It removes the
// patient, clears the elsewhere-open record if it matches, waits on the dialog for the current
// patient, shows a notice, and then leaves the patient's page.
QCoro::Task<> ApiServerWebSocketEventHandler::onPatientDeleted(WebSocketEventEntity event, StateScope &scope)
{
    const std::shared_ptr<PatientListNotifier> list = patientListFor(event, scope);
    // Even while the list loads, nobody may stay on the page of a patient that is gone: new
    // camera pictures would be sent to it.
    if (!list && !(event.patient && isCurrentPatient(PatientModelToEntityMapper::map(*event.patient), scope)))
        co_return;
    // Held by the frame: the dialog waits on the user, during which anything may change.
    const Collaborators with = m_with;
    // The dialog may outlive the scope. This guard turns null if the scope is destroyed, so the
    // reset below is skipped instead of touching a dead scope.
    const QPointer<StateScope> scopeAlive(&scope);
    try {
        const PatientEntity patient = PatientModelToEntityMapper::map(*event.patient);
        if (list)
            list->removePatient(patient);
        // Someone else's open page showing a patient that no longer exists is forgotten.
        if (const auto elsewhere = scope.read(websocketCurrentPatientProvider());
            elsewhere->value() && elsewhere->value()->id() == patient.id())
            elsewhere->set(std::nullopt);
        // Taken before the dialog, because the dialog is what may change the current patient.
        const bool wasCurrent = isCurrentPatient(patient, scope);
        if (wasCurrent) {
            try {
                co_await with.feedback->showPatientDeletedDialog();
            } catch (const std::exception &failure) {
                with.log->logError(prefix + QStringLiteral("Error showing dialog"), failure);
            }
        }
        try {
            with.feedback->showNotice({displayName(patient), QStringLiteral("Patient supprimé"),
                                       Symbol::patientDeleted, std::nullopt});
        } catch (const std::exception &failure) {
            with.log->logError(prefix + QStringLiteral("Error showing snackbar"), failure);
        }
        // After the dialog, the current patient is reset only if it is still the deleted one; the
        // user may have opened another patient in the meantime.
        if (wasCurrent && scopeAlive) {
            const std::optional<PatientEntity> current = with.currentPatient->getCurrentPatient(*scopeAlive);
            if (current && current->id() == patient.id())
                with.currentPatient->resetCurrentPatient(*scopeAlive);
        }
    } catch (const std::exception &failure) {
        with.log->logException(prefix + QStringLiteral("Error in patient_deleted"), failure);
    }
}

// Records which patient is open elsewhere. No notice is shown, and no list is touched.
void ApiServerWebSocketEventHandler::onPatientOpened(const WebSocketEventEntity &event, StateScope &scope)
{
    if (!event.patient) {
        m_with.log->logWarning(prefix + QStringLiteral("patient_opened event missing patient data"));
        return;
    }
    try {
        scope.read(websocketCurrentPatientProvider())->set(PatientModelToEntityMapper::map(*event.patient));
    } catch (const std::exception &failure) {
        m_with.log->logException(prefix + QStringLiteral("Error in patient_opened"), failure);
    }
}

// Drops types that cannot be displayed. For another patient it adds the media to that patient's
// list only if the list is already loaded, then notifies with the patient to open. For the current
// patient it needs a loaded list, adds the media, and moves the slideshow.
void ApiServerWebSocketEventHandler::onMediaUploaded(const WebSocketEventEntity &event, StateScope &scope)
{
    if (!event.patient || !event.media) {
        m_with.log->logWarning(prefix + QStringLiteral("media_uploaded event missing patient or media data"));
        return;
    }
    const PatientEntity patient = PatientModelToEntityMapper::map(*event.patient);
    const MediaEntity media = MediaModelToEntityMapper::map(*event.media);
    if (!MediaConstants::isValidMimeType(media.mimeType())) {
        // The lists show only what they can display; a reload would leave it out as well.
        m_with.log->logInfo(
            prefix + QStringLiteral("Ignoring media_uploaded - %1 is not shown").arg(media.mimeType()));
        return;
    }
    const QUrl thumbnail = thumbnailUrl(media, patient.id());
    if (!isCurrentPatient(patient, scope)) {
        // A list read earlier in the session shows the picture when the patient is opened again.
        if (const auto held = readyMediaList(patient.id(), scope))
            held->addMedia(media);
        notify([&] {
            m_with.feedback->showThumbnailNotice(
                {displayName(patient), QStringLiteral("Photo ajoutée au patient"), thumbnail, patient});
        });
        return;
    }
    // The current patient's page needs a loaded list. Otherwise the event is logged and dropped,
    // with no notice.
    const std::shared_ptr<MediaListNotifier> list = readyMediaList(patient.id(), scope);
    if (!list) {
        logMediaListNotReady(event.type);
        return;
    }
    try {
        list->addMedia(media);
        // The slideshow is given the list as it stands after the addition, so the new media's
        // position can be found.
        followUpload(patient.id(), list->state().value(), media.id(), scope);
        notify([&] {
            m_with.feedback->showThumbnailNotice(
                {displayName(patient), QStringLiteral("Photo ajoutée au patient"), thumbnail, std::nullopt});
        });
    } catch (const std::exception &failure) {
        m_with.log->logException(prefix + QStringLiteral("Error in media_uploaded"), failure);
    }
}

// Evicts the cached renditions, then replaces the media in a loaded list, or adds it if the list
// lacks it and its type can be shown. For the current patient a missing list drops the event. An
// empty list also drops it, with no eviction and no notice.
void ApiServerWebSocketEventHandler::onMediaUpdated(const WebSocketEventEntity &event, StateScope &scope)
{
    if (!event.patient || !event.media) {
        m_with.log->logWarning(prefix + QStringLiteral("media_updated event missing patient or media data"));
        return;
    }
    const PatientEntity patient = PatientModelToEntityMapper::map(*event.patient);
    const MediaEntity media = MediaModelToEntityMapper::map(*event.media);
    const bool isCurrent = isCurrentPatient(patient, scope);
    const std::shared_ptr<MediaListNotifier> list = readyMediaList(patient.id(), scope);
    if (isCurrent && !list) {
        logMediaListNotReady(event.type);
        return;
    }
    // The list is known to be non-null here whenever isCurrent holds, because of the return above.
    if (isCurrent && list->state().value().isEmpty())
        return;
    try {
        // The retouched picture keeps its address: every stored rendition of it is out of date.
        forgetRenditions(media, patient.id());
        if (list) {
            const std::optional<MediaEntity> held = findMedia(list->state().value(), media.id());
            if (held)
                list->updateMedia(*held, media);
            else if (MediaConstants::isValidMimeType(media.mimeType()))
                list->addMedia(media); // uploaded while this workstation was not listening
        }
        notify([&] {
            m_with.feedback->showThumbnailNotice({displayName(patient), QStringLiteral("Photo retouchée"),
                                                  thumbnailUrl(media, patient.id()),
                                                  isCurrent ? std::nullopt : std::optional(patient)});
        });
    } catch (const std::exception &failure) {
        m_with.log->logException(prefix + QStringLiteral("Error in media_updated"), failure);
    }
}

// Removes the media from a loaded list and, for the current patient, moves or closes the
// slideshow. The id is looked up as sent and then percent-decoded, so "a%20b" is also tried as "a
// b".
void ApiServerWebSocketEventHandler::onMediaDeleted(const WebSocketEventEntity &event, StateScope &scope)
{
    if (!event.patient || !event.mediaId) {
        m_with.log->logWarning(prefix + QStringLiteral("media_deleted event missing patient or mediaId"));
        return;
    }
    const PatientEntity patient = PatientModelToEntityMapper::map(*event.patient);
    const QString &mediaId = *event.mediaId;
    const QString decodedId = decodeUriComponentLenient(mediaId);
    const std::optional<MediaEntity> eventMedia =
        event.media ? std::optional(MediaModelToEntityMapper::map(*event.media)) : std::nullopt;
    const bool isCurrent = isCurrentPatient(patient, scope);
    const std::shared_ptr<MediaListNotifier> list = readyMediaList(patient.id(), scope);
    if (isCurrent && !list) {
        logMediaListNotReady(event.type);
        return;
    }
    try {
        // The id as sent first: a file name may hold a literal "%" that is no escape.
        std::optional<MediaEntity> found;
        if (list) {
            found = findMedia(list->state().value(), mediaId);
            if (!found && decodedId != mediaId)
                found = findMedia(list->state().value(), decodedId);
        }
        if (found) {
            // The position is taken before removal and passed on with the new size, so the
            // slideshow can tell where the gap is.
            const int deletedIndex = int(list->state().value().indexOf(*found));
            list->removeMedia(*found);
            if (isCurrent)
                followDeletion(patient.id(), deletedIndex, int(list->state().value().size()), scope);
        } else if (isCurrent)
            m_with.log->logWarning(
                prefix +
                QStringLiteral("Media with id %1 (decoded: %2) not found in local list for patient %3")
                    .arg(mediaId, decodedId, patient.id()));
        // The thumbnail comes from the local copy, or else from the event's media. With neither, a
        // plain notice with an icon is shown.
        const std::optional<MediaEntity> shown = found ? found : eventMedia;
        const std::optional<PatientEntity> toOpen = isCurrent ? std::nullopt : std::optional(patient);
        // For the current patient the title uses the current record, which may be newer than the
        // event's copy.
        const QString title = displayName(
            isCurrent ? m_with.currentPatient->getCurrentPatient(scope).value_or(patient) : patient);
        notify([&] {
            if (shown)
                m_with.feedback->showThumbnailNotice({title, QStringLiteral("Photo supprimée du patient"),
                                                      thumbnailUrl(*shown, patient.id()), toOpen});
            else
                m_with.feedback->showNotice(
                    {title, QStringLiteral("Photo supprimée du patient"), Symbol::pictureDeleted, toOpen});
        });
    } catch (const std::exception &failure) {
        m_with.log->logException(prefix + QStringLiteral("Error in media_deleted"), failure);
    }
}

// Returns the slideshow controller only while it is attached and showing this patient. Otherwise
// it returns null, and callers leave the slideshow alone.
std::shared_ptr<ISlideshowPageController>
ApiServerWebSocketEventHandler::attachedSlideshow(const QString &patientId, StateScope &scope) const
{
    const auto holder = scope.peek(slideshowPageControllerProvider());
    std::shared_ptr<ISlideshowPageController> controller = holder ? holder->value() : nullptr;
    return controller && controller->isAttached() && controller->patientId() == patientId ? controller
                                                                                          : nullptr;
}

// The number of this patient's gateway media still pending, or 0 when there is no such state.
int ApiServerWebSocketEventHandler::pendingCount(const QString &patientId, StateScope &scope) const
{
    const auto pending = scope.peek(gatewayPendingMediaProvider(), patientId);
    return pending ? int(pending->value().size()) : 0;
}

// Moves the slideshow only when afterUpload gives a new position; with nullopt the current page
// stays.
void ApiServerWebSocketEventHandler::followUpload(const QString &patientId, const QList<MediaEntity> &updated,
                                                  const QString &mediaId, StateScope &scope) const
{
    const std::shared_ptr<ISlideshowPageController> slideshow = attachedSlideshow(patientId, scope);
    if (!slideshow)
        return;
    const auto index = scope.read(slideshowCurrentIndexStateProvider());
    if (const std::optional<int> next = SlideshowPositions::afterUpload(
            index->value(), pendingCount(patientId, scope), updated, mediaId)) {
        index->set(*next);
        slideshow->animateToPage(*next);
    }
}

// When afterDeletion gives no position, the slideshow is closed instead of moved.
void ApiServerWebSocketEventHandler::followDeletion(const QString &patientId, int deletedIndex, int remaining,
                                                    StateScope &scope) const
{
    const std::shared_ptr<ISlideshowPageController> slideshow = attachedSlideshow(patientId, scope);
    if (!slideshow)
        return;
    const auto index = scope.read(slideshowCurrentIndexStateProvider());
    const std::optional<int> next = SlideshowPositions::afterDeletion(
        index->value(), pendingCount(patientId, scope), deletedIndex, remaining);
    if (!next) {
        slideshow->closeSlideshow();
        return;
    }
    index->set(*next);
    slideshow->animateToPage(*next);
}

// Returns null, with a log line, when the event has no patient data, when no patient list exists,
// or when the list is still loading.
std::shared_ptr<PatientListNotifier>
ApiServerWebSocketEventHandler::patientListFor(const WebSocketEventEntity &event, StateScope &scope) const
{
    const QString wire = webSocketEventTypeWireName(event.type);
    if (!event.patient) {
        m_with.log->logWarning(prefix + wire + QStringLiteral(" event missing patient data"));
        return nullptr;
    }
    // Changes wait for the load, whose answer already has them.
    std::shared_ptr<PatientListNotifier> list = scope.peek(patientListNotifierProvider());
    if (!list || list->state().isLoading()) {
        m_with.log->logInfo(prefix + QStringLiteral("Ignoring ") + wire +
                            QStringLiteral(" - patientList is loading"));
        return nullptr;
    }
    return list;
}

void ApiServerWebSocketEventHandler::logMediaListNotReady(WebSocketEventType type) const
{
    m_with.log->logInfo(prefix + QStringLiteral("Ignoring ") + webSocketEventTypeWireName(type) +
                        QStringLiteral(" - mediaList is loading or not initialized"));
}

// Compares the event's user with the signed-in one. A failing lookup counts as another user, so
// the event is ignored.
bool ApiServerWebSocketEventHandler::isOtherUsers(const WebSocketEventEntity &event) const
{
    try {
        return event.userId != m_with.currentId->execute();
    } catch (const std::exception &) {
        return true; // nobody is signed in: no event is ours
    }
}

// Compares ids only. A differing name or other field still counts as the same patient.
bool ApiServerWebSocketEventHandler::isCurrentPatient(const PatientEntity &patient, StateScope &scope) const
{
    const std::optional<PatientEntity> current = m_with.currentPatient->getCurrentPatient(scope);
    return current && current->id() == patient.id();
}

// Returns null when no list exists for the patient or its state holds no data, for example while
// it loads.
std::shared_ptr<MediaListNotifier> ApiServerWebSocketEventHandler::readyMediaList(const QString &patientId,
                                                                                  StateScope &scope) const
{
    std::shared_ptr<MediaListNotifier> list = scope.peek(mediaListNotifierProvider(), patientId);
    return list && list->state().hasData() ? list : nullptr;
}

// The URL depends on the signed-in user's id as well as the media and patient.
QUrl ApiServerWebSocketEventHandler::thumbnailUrl(const MediaEntity &media, const QString &patientId) const
{
    return QUrl(m_with.mediaUrls->getThumbnailUrl(media, patientId, m_with.currentId->execute()));
}

// Evicts all three renditions by URL (thumbnail, preview and raw), so the next display reloads
// them.
void ApiServerWebSocketEventHandler::forgetRenditions(const MediaEntity &media,
                                                      const QString &patientId) const
{
    const QString userId = m_with.currentId->execute();
    m_with.pictures->evict(m_with.mediaUrls->getThumbnailUrl(media, patientId, userId));
    m_with.pictures->evict(m_with.mediaUrls->getPreviewUrl(media, patientId, userId));
    m_with.pictures->evict(m_with.mediaUrls->getRawUrl(media, patientId, userId));
}

// Only the notice is guarded. The state changes the caller made before this call stay in place if
// showing throws a std::exception.
void ApiServerWebSocketEventHandler::notify(const std::function<void()> &show) const
{
    try {
        show();
    } catch (const std::exception &failure) {
        m_with.log->logError(prefix + QStringLiteral("Error showing snackbar"), failure);
    }
}
