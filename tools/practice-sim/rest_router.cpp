/*
 * Serves the REST API by matching each request's path segments against a fixed route table. handle
 * walks the table: match fills the user, patient and media ids from the placeholders, and dispatch
 * checks the deviceId query value and that every named target exists before it calls the handler.
 * Handlers check the body and then call an apply method, which changes PracticeStore, drops stale
 * renditions and publishes an event to the user's EventHub listeners, tagged with the calling
 * device. A StorageError thrown anywhere below becomes a 500 answer. Paths that match no route get
 * 404, and methods a matching path does not take get 405 with an Allow header.
 */
#include "rest_router.h"

#include "event_hub.h"
#include "multipart_form.h"
#include "practice_store.h"
#include "rendition_cache.h"
#include "sim_log.h"
#include "wire_time.h"

#include <QFile>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

namespace {
// Placeholder segments of the route patterns; match stores whatever a request puts in their place
// into the Call field of the same kind.
const QString kUser = QStringLiteral(":user");
const QString kPatient = QStringLiteral(":patient");
const QString kMedia = QStringLiteral(":media");

SimResponse invalidBody(const QString &message)
{
    return SimResponse::error(400, QStringLiteral("INVALID_BODY"), message);
}

// Used only when an upload part carries no Content-Type. "Scan.JPG" gives image/jpeg; an unknown
// extension, or none at all, gives application/octet-stream.
QString mimeTypeForFileName(const QString &fileName)
{
    static const QHash<QString, QString> byExtension = {
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("tif"), QStringLiteral("image/tiff")},
        {QStringLiteral("tiff"), QStringLiteral("image/tiff")},
        {QStringLiteral("heic"), QStringLiteral("image/heic")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
    };
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? fileName.mid(dot + 1).toLower() : QString();
    return byExtension.value(extension, QStringLiteral("application/octet-stream"));
}

// Keeps the media type without its parameters and lowercased: "Image/PNG; charset=x" gives
// "image/png".
QString mediaTypeOf(const QByteArray &contentType)
{
    return QString::fromLatin1(contentType.split(';').first().trimmed().toLower());
}
} // namespace

RestRouter::RestRouter(PracticeStore &store, RenditionCache &renditions, EventHub &events)
    : m_store(store)
    , m_renditions(renditions)
    , m_events(events)
    , m_routes(routes())
{}

// Each entry holds the pattern segments, the method, whether a deviceId is needed, and the
// handler.
QList<RestRouter::Route> RestRouter::routes()
{
    const QString api = QStringLiteral("api");
    const QString users = QStringLiteral("users");
    const QString patients = QStringLiteral("patients");
    const QString medias = QStringLiteral("medias");
    const QString get = QStringLiteral("GET");
    const QString post = QStringLiteral("POST");
    const QString put = QStringLiteral("PUT");
    const QString del = QStringLiteral("DELETE");
    // Literal routes come before the ones they overlap with ("closed" against a patient id).
    return {
        {{api, QStringLiteral("status")}, get, false, &RestRouter::status},
        {{api, users, kUser}, post, true, &RestRouter::initUser},
        {{api, users, kUser, QStringLiteral("stats")}, get, true, &RestRouter::userStats},
        {{api, users, kUser, patients}, get, true, &RestRouter::listPatients},
        {{api, users, kUser, patients}, post, true, &RestRouter::createPatient},
        {{api, users, kUser, patients, QStringLiteral("closed")}, post, true, &RestRouter::patientsClosed},
        {{api, users, kUser, patients, kPatient}, put, true, &RestRouter::updatePatient},
        {{api, users, kUser, patients, kPatient}, del, true, &RestRouter::deletePatient},
        {{api, users, kUser, patients, kPatient, QStringLiteral("opened")},
         post,
         true,
         &RestRouter::patientOpened},
        {{api, users, kUser, patients, kPatient, medias}, get, true, &RestRouter::listMedia},
        {{api, users, kUser, patients, kPatient, medias}, post, true, &RestRouter::uploadMedium},
        {{api, users, kUser, patients, kPatient, medias, kMedia}, del, true, &RestRouter::deleteMedium},
        {{api, users, kUser, patients, kPatient, medias, kMedia, QStringLiteral("edited")},
         put,
         true,
         &RestRouter::uploadEditedMedium},
        // Picture addresses are loaded by image caches and carry no device id.
        {{api, users, kUser, patients, kPatient, medias, kMedia, QStringLiteral("raw")},
         get,
         false,
         &RestRouter::rawMedium},
        {{api, users, kUser, patients, kPatient, medias, kMedia, QStringLiteral("preview")},
         get,
         false,
         &RestRouter::previewMedium},
        {{api, users, kUser, patients, kPatient, medias, kMedia, QStringLiteral("thumbnail")},
         get,
         false,
         &RestRouter::thumbnailMedium},
    };
}

// For each route whose pattern fits, the method either matches and the route runs, or is gathered
// for the Allow header. DELETE /api/users/u/patients fits the GET and POST routes and so gets 405
// with "Allow: GET, POST".
SimResponse RestRouter::handle(const SimRequest &request)
{
    const QStringList segments = request.pathSegments();
    QStringList allowed;
    for (const Route &route : m_routes) {
        std::optional<Call> call = match(route, segments, request);
        if (!call)
            continue;
        if (route.method == request.method) {
            try {
                return dispatch(route, *call);
            } catch (const PracticeStore::StorageError &failure) {
                logProblem(QStringLiteral("storage failure: %1").arg(QString::fromStdString(failure.what())));
                return SimResponse::error(500, QStringLiteral("STORAGE_ERROR"),
                                          QString::fromStdString(failure.what()));
            }
        }
        if (!allowed.contains(route.method))
            allowed.append(route.method);
    }
    // No pattern fitted at all, whatever the method.
    if (allowed.isEmpty())
        return SimResponse::error(404, QStringLiteral("NOT_FOUND"),
                                  QStringLiteral("No route for %1 %2").arg(request.method, request.rawPath));
    SimResponse response = SimResponse::error(405, QStringLiteral("METHOD_NOT_ALLOWED"),
                                              QStringLiteral("%1 is not allowed on %2 (allowed: %3)")
                                                  .arg(request.method, request.rawPath, allowed.join(u", ")));
    response.extraHeaders.append({QByteArrayLiteral("Allow"), allowed.join(u", ").toLatin1()});
    return response;
}

// Segment counts must be equal, so /api/users/u/patients/p/medias never matches a route with more
// or fewer segments.
std::optional<RestRouter::Call> RestRouter::match(const Route &route, const QStringList &segments,
                                                  const SimRequest &request)
{
    if (segments.size() != route.pattern.size())
        return std::nullopt;
    Call call{request, {}, {}, {}, {}};
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &expected = route.pattern.at(i);
        const QString &segment = segments.at(i);
        if (expected.startsWith(QLatin1Char(':'))) {
            // An empty segment, as in /api/users//patients, never fills a placeholder.
            if (segment.isEmpty())
                return std::nullopt;
            (expected == kUser      ? call.userId
             : expected == kPatient ? call.patientId
                                    : call.mediaId) = segment;
        } else if (segment != expected) {
            return std::nullopt;
        }
    }
    return call;
}

SimResponse RestRouter::dispatch(const Route &route, Call call)
{
    // Read for every route but only required where needsDeviceId is set; routes without it, such
    // as picture addresses, still pass the value along when one is given.
    call.deviceId = call.request.queryValue(QStringLiteral("deviceId"));
    if (route.needsDeviceId && call.deviceId.isEmpty())
        return SimResponse::error(
            400, QStringLiteral("MISSING_DEVICE_ID"),
            QStringLiteral("This call must carry a non-empty \"deviceId\" query parameter"));
    // initUser is the only call allowed to name a user that does not exist yet.
    const bool createsUser = route.handler == &RestRouter::initUser;
    if (!call.userId.isEmpty() && !createsUser) {
        // After this check handlers may dereference store lookups for the named user, patient and
        // medium without testing them again.
        if (std::optional<SimResponse> missing = missingTarget(call.userId, call.patientId, call.mediaId))
            return *missing;
    }
    return (this->*route.handler)(call);
}

std::optional<SimResponse> RestRouter::missingTarget(const QString &userId, const QString &patientId,
                                                     const QString &mediaId) const
{
    // Checked in the order user, patient, medium, so a call naming an unknown user always answers
    // USER_NOT_FOUND, even when its patient id is also unknown.
    if (!m_store.hasUser(userId))
        return SimResponse::error(
            404, QStringLiteral("USER_NOT_FOUND"),
            QStringLiteral("Unknown user %1: call POST /api/users/<userId> first").arg(userId));
    if (!patientId.isEmpty() && !m_store.patient(userId, patientId))
        return SimResponse::error(404, QStringLiteral("PATIENT_NOT_FOUND"),
                                  QStringLiteral("Unknown patient %1").arg(patientId));
    // The medium is looked up under the named patient, so an id that belongs to another patient
    // counts as unknown.
    if (!mediaId.isEmpty() && !m_store.medium(userId, patientId, mediaId))
        return SimResponse::error(404, QStringLiteral("MEDIA_NOT_FOUND"),
                                  QStringLiteral("Unknown media %1 for patient %2").arg(mediaId, patientId));
    return std::nullopt;
}

SimResponse RestRouter::status(const Call &)
{
    return SimResponse::json(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
}

SimResponse RestRouter::initUser(const Call &call)
{
    // Repeating the call is harmless: 201 the first time, 200 with created false afterwards.
    const bool created = m_store.ensureUser(call.userId);
    return SimResponse::json(created ? 201 : 200, QJsonObject{{QStringLiteral("userId"), call.userId},
                                                              {QStringLiteral("created"), created}});
}

SimResponse RestRouter::listPatients(const Call &call)
{
    QJsonArray patients;
    for (const PatientRecord &patient : m_store.patients(call.userId))
        patients.append(patient.toWire());
    return SimResponse::json(200, QJsonObject{{QStringLiteral("patients"), patients}});
}

SimResponse RestRouter::createPatient(const Call &call)
{
    QString firstName;
    QString lastName;
    if (std::optional<SimResponse> invalid = readNames(call.request, &firstName, &lastName))
        return *invalid;
    return SimResponse::json(200,
                             applyCreatePatient(call.userId, call.deviceId, firstName, lastName).toWire());
}

// A new patient gets a fresh UUID id, and its creation time from wireNow as last modification.
PatientRecord RestRouter::applyCreatePatient(const QString &userId, const QString &deviceId,
                                             const QString &firstName, const QString &lastName)
{
    const PatientRecord patient = m_store.addPatient(userId, firstName, lastName, wireNow());
    m_events.publish(userId, QStringLiteral("patient_created"), deviceId,
                     {{QStringLiteral("patient"), patient.toWire()}});
    return patient;
}

SimResponse RestRouter::updatePatient(const Call &call)
{
    QString firstName;
    QString lastName;
    if (std::optional<SimResponse> invalid = readNames(call.request, &firstName, &lastName))
        return *invalid;
    return SimResponse::json(
        200, applyRenamePatient(call.userId, call.patientId, call.deviceId, firstName, lastName).toWire());
}

PatientRecord RestRouter::applyRenamePatient(const QString &userId, const QString &patientId,
                                             const QString &deviceId, const QString &firstName,
                                             const QString &lastName)
{
    const PatientRecord patient = m_store.renamePatient(userId, patientId, firstName, lastName, wireNow());
    m_events.publish(userId, QStringLiteral("patient_updated"), deviceId,
                     {{QStringLiteral("patient"), patient.toWire()}});
    return patient;
}

SimResponse RestRouter::deletePatient(const Call &call)
{
    applyDeletePatient(call.userId, call.patientId, call.deviceId);
    return SimResponse::noContent();
}

// Renditions are cached under stored names, so each removed medium's entries go from the cache as
// well.
void RestRouter::applyDeletePatient(const QString &userId, const QString &patientId, const QString &deviceId)
{
    const PatientRecord removed = m_store.removePatient(userId, patientId);
    for (const MediaRecord &medium : removed.media)
        m_renditions.forget(medium.storedName);
    m_events.publish(userId, QStringLiteral("patient_deleted"), deviceId,
                     {{QStringLiteral("patient"), removed.toWire()}});
}

SimResponse RestRouter::patientOpened(const Call &call)
{
    applyOpenPatient(call.userId, call.patientId, call.deviceId);
    return SimResponse::noContent();
}

// The key joins user and device with a NUL, so ("ab", "c") and ("a", "bc") stay apart; opening
// another patient on the same device replaces the one held.
void RestRouter::applyOpenPatient(const QString &userId, const QString &patientId, const QString &deviceId)
{
    const std::optional<PatientRecord> patient = m_store.patient(userId, patientId);
    m_openPatients.insert(userId + QChar(0) + deviceId, patientId);
    m_events.publish(userId, QStringLiteral("patient_opened"), deviceId,
                     {{QStringLiteral("patient"), patient->toWire()}});
}

SimResponse RestRouter::patientsClosed(const Call &call)
{
    applyClosePatients(call.userId, call.deviceId);
    return SimResponse::noContent();
}

void RestRouter::applyClosePatients(const QString &userId, const QString &deviceId)
{
    // take() removes the entry; when the device had nothing open, the id is empty, no patient is
    // found and the event goes out without a "patient" field, as it also does when the patient was
    // deleted meanwhile.
    const QString patientId = m_openPatients.take(userId + QChar(0) + deviceId);
    QJsonObject fields;
    if (const std::optional<PatientRecord> patient = m_store.patient(userId, patientId))
        fields.insert(QStringLiteral("patient"), patient->toWire());
    m_events.publish(userId, QStringLiteral("patient_closed"), deviceId, fields);
}

SimResponse RestRouter::listMedia(const Call &call)
{
    QJsonArray media;
    for (const MediaRecord &medium : m_store.media(call.userId, call.patientId))
        media.append(medium.toWire());
    return SimResponse::json(200, QJsonObject{{QStringLiteral("media"), media}});
}

// readFilePart has already checked there is exactly one part, named "file" and carrying a file
// name, so first() and *fileName hold values here.
SimResponse RestRouter::uploadMedium(const Call &call)
{
    MultipartForm form;
    if (std::optional<SimResponse> invalid = readFilePart(call.request, &form))
        return *invalid;
    const MultipartForm::Part &part = form.parts().first();
    QString fileName = *part.fileName;
    // Browsers and some writers send a whole path; the id is the file name only.
    const qsizetype separator =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    if (separator >= 0) {
        logProblem(
            QStringLiteral("upload file name \"%1\" holds a folder path; only its last component is kept")
                .arg(fileName));
        fileName = fileName.mid(separator + 1);
    }
    // These would leave no usable file name to derive the media id and extension from.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return invalidBody(QStringLiteral("The \"file\" part needs a file name"));
    // The part's own Content-Type wins over a type guessed from the extension.
    const QString mimeType =
        part.contentType.isEmpty() ? mimeTypeForFileName(fileName) : mediaTypeOf(part.contentType);
    return SimResponse::json(
        200,
        applyAddMedium(call.userId, call.patientId, call.deviceId, fileName, mimeType, part.body).toWire());
}

// The same instant serves as media date and patient modification time.
MediaRecord RestRouter::applyAddMedium(const QString &userId, const QString &patientId,
                                       const QString &deviceId, const QString &fileName,
                                       const QString &mimeType, const QByteArray &bytes)
{
    const QDateTime now = wireNow();
    // The returned id may differ from `fileName` when the patient already has one of that name,
    // such as "photo (2).jpg", so the event and the answer carry the store's record.
    const MediaRecord medium = m_store.addMedium(userId, patientId, fileName, mimeType, bytes, now, now);
    const std::optional<PatientRecord> patient = m_store.patient(userId, patientId);
    m_events.publish(
        userId, QStringLiteral("media_uploaded"), deviceId,
        {{QStringLiteral("patient"), patient->toWire()}, {QStringLiteral("media"), medium.toWire()}});
    return medium;
}

SimResponse RestRouter::uploadEditedMedium(const Call &call)
{
    MultipartForm form;
    if (std::optional<SimResponse> invalid = readFilePart(call.request, &form))
        return *invalid;
    const MultipartForm::Part &part = form.parts().first();
    // Only logged: the medium replaced is always the one named in the path.
    if (*part.fileName != call.mediaId)
        logProblem(QStringLiteral(
                       "edited upload for media \"%1\" names its part \"%2\"; the client names it after the "
                       "media id")
                       .arg(call.mediaId, *part.fileName));
    return SimResponse::json(
        200,
        applyReplaceMedium(call.userId, call.patientId, call.mediaId, call.deviceId, part.body).toWire());
}

MediaRecord RestRouter::applyReplaceMedium(const QString &userId, const QString &patientId,
                                           const QString &mediaId, const QString &deviceId,
                                           const QByteArray &bytes)
{
    const MediaRecord medium = m_store.replaceMedium(userId, patientId, mediaId, bytes, wireNow());
    // The stored name, which is the cache key, does not change on replace, so the old renditions
    // are dropped at once instead of being left to the date check.
    m_renditions.forget(medium.storedName);
    const std::optional<PatientRecord> patient = m_store.patient(userId, patientId);
    m_events.publish(
        userId, QStringLiteral("media_updated"), deviceId,
        {{QStringLiteral("patient"), patient->toWire()}, {QStringLiteral("media"), medium.toWire()}});
    return medium;
}

SimResponse RestRouter::deleteMedium(const Call &call)
{
    applyDeleteMedium(call.userId, call.patientId, call.mediaId, call.deviceId);
    return SimResponse::noContent();
}

void RestRouter::applyDeleteMedium(const QString &userId, const QString &patientId, const QString &mediaId,
                                   const QString &deviceId)
{
    const MediaRecord removed = m_store.removeMedium(userId, patientId, mediaId, wireNow());
    m_renditions.forget(removed.storedName);
    const std::optional<PatientRecord> patient = m_store.patient(userId, patientId);
    // The patient travels along: the client needs it to tell the user whose picture went.
    m_events.publish(
        userId, QStringLiteral("media_deleted"), deviceId,
        {{QStringLiteral("patient"), patient->toWire()}, {QStringLiteral("mediaId"), removed.id}});
}

// The mime type answered is the one recorded at upload, not one read from the file; the whole file
// is read into memory.
SimResponse RestRouter::rawMedium(const Call &call)
{
    const MediaRecord medium = *m_store.medium(call.userId, call.patientId, call.mediaId);
    QFile file(m_store.mediaFilePath(call.userId, call.patientId, call.mediaId));
    // A record whose file cannot be read surfaces as a StorageError, which handle turns into 500.
    if (!file.open(QIODevice::ReadOnly))
        throw PracticeStore::StorageError(
            QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()).toStdString());
    return SimResponse::bytes(200, medium.mimeType.toLatin1(), file.readAll());
}

SimResponse RestRouter::previewMedium(const Call &call)
{
    // The kind travels as an int and is cast back to RenditionCache::Kind in rendition.
    return rendition(call, static_cast<int>(RenditionCache::Kind::Preview));
}

SimResponse RestRouter::thumbnailMedium(const Call &call)
{
    return rendition(call, static_cast<int>(RenditionCache::Kind::Thumbnail));
}

SimResponse RestRouter::rendition(const Call &call, int kind)
{
    const MediaRecord medium = *m_store.medium(call.userId, call.patientId, call.mediaId);
    QString problem;
    const QByteArray jpeg =
        m_renditions.rendition(m_store.mediaFilePath(call.userId, call.patientId, call.mediaId),
                               medium.storedName, static_cast<RenditionCache::Kind>(kind), &problem);
    // An empty rendition means the stored file could not be read or decoded as a picture, so the
    // answer is 415 with the cache's reason.
    if (jpeg.isEmpty())
        return SimResponse::error(415, QStringLiteral("UNSUPPORTED_MEDIA"),
                                  QStringLiteral("No rendition for %1: %2").arg(medium.id, problem));
    return SimResponse::bytes(200, QByteArrayLiteral("image/jpeg"), jpeg);
}

SimResponse RestRouter::userStats(const Call &call)
{
    return SimResponse::json(200, QJsonObject{
                                      {QStringLiteral("patientsCount"), m_store.patientCount(call.userId)},
                                      {QStringLiteral("photosCount"), m_store.mediaCount(call.userId)},
                                      {QStringLiteral("serverPlatform"), QSysInfo::kernelType()},
                                      {QStringLiteral("serverOsVersion"), QSysInfo::prettyProductName()},
                                      {QStringLiteral("serverHostname"), QHostInfo::localHostName()},
                                      {QStringLiteral("serverVersion"), QStringLiteral("practice-sim 1.0.0")},
                                      {QStringLiteral("serverChannel"), QStringLiteral("simulator")},
                                  });
}

std::optional<SimResponse> RestRouter::readNames(const SimRequest &request, QString *firstName,
                                                 QString *lastName)
{
    // Parameters are ignored, so "application/json; charset=utf-8" passes; any other media type is
    // refused before the body is read.
    const QString type = mediaTypeOf(request.header(QByteArrayLiteral("Content-Type")));
    if (type != QLatin1String("application/json"))
        return invalidBody(QStringLiteral("Expected Content-Type application/json, got \"%1\"").arg(type));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    if (!document.isObject())
        return invalidBody(QStringLiteral("The body must be a JSON object"));
    const QJsonObject object = document.object();
    const QJsonValue first = object.value(QStringLiteral("firstName"));
    const QJsonValue last = object.value(QStringLiteral("lastName"));
    // Extra keys count against the body: {"firstName":"A","lastName":"B","x":1} has three and is
    // refused. Empty texts are accepted.
    if (object.size() != 2 || !first.isString() || !last.isString())
        return invalidBody(
            QStringLiteral("The body must hold exactly the texts \"firstName\" and \"lastName\""));
    *firstName = first.toString();
    *lastName = last.toString();
    return std::nullopt;
}

std::optional<SimResponse> RestRouter::readFilePart(const SimRequest &request, MultipartForm *form)
{
    QString problem;
    // Any parse failure comes back as a 400 carrying the parser's reason.
    std::optional<MultipartForm> parsed =
        MultipartForm::parse(request.header(QByteArrayLiteral("Content-Type")), request.body, &problem);
    if (!parsed)
        return invalidBody(QStringLiteral("The upload must be a multipart form: %1").arg(problem));
    const QList<MultipartForm::Part> &parts = parsed->parts();
    // A part without a file name, a part with another name, or two parts all give 400, which tells
    // handlers the single part is always there.
    if (parts.size() != 1 || parts.first().name != QLatin1String("file") || !parts.first().fileName)
        return invalidBody(
            QStringLiteral("The upload must hold exactly one part \"file\" with a file name (got %1 part(s))")
                .arg(parts.size()));
    *form = *parsed;
    return std::nullopt;
}
