/*
 * Talks to the practice server through HttpClient. Each public operation builds a request with
 * request() (method, URL, receive timeout), adds a body where needed, sends it through send() and
 * decodes the answer into a model, or into bytes with requireBytes. User-scoped addresses come
 * from userUrlFromSegments, which adds the deviceId query; media renditions come from mediaUrl,
 * which adds none. Failures go through handleError, which turns answers of status 400 or more into
 * ApiServerException and logs and rethrows anything else, or, for the two status probes, through
 * handleProbeError, which logs nothing.
 */
#include "features/api_server/data/datasources/api_server_remote_data_source_impl.h"

#include "core/http/http_client.h"
#include "core/log/i_log_repository.h"
#include "core/services/device_id_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/json_utils.h"
#include "core/utils/uri_component.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/domain/api_server_exception.h"
#include "features/api_server/domain/models/media_response_model.h"
#include "features/api_server/domain/models/patient_name_request_model.h"
#include "features/api_server/domain/models/patients_response_model.h"
#include "features/api_server/domain/models/server_error_model.h"

#include <QMimeDatabase>
#include <QUrlQuery>

#include <optional>
#include <utility>

using namespace std::chrono_literals;

namespace {

// The path words of the practice server.
const QString patientsSegment = QStringLiteral("patients");
const QString mediasSegment = QStringLiteral("medias");
const QString editedSegment = QStringLiteral("edited");
const QString openedSegment = QStringLiteral("opened");
const QString closedSegment = QStringLiteral("closed");
const QString statsSegment = QStringLiteral("stats");
// Last part of a medium's address, picked by mediaUrl; it is appended there without encoding.
const QString rawRendition = QStringLiteral("raw");
const QString previewRendition = QStringLiteral("preview");
const QString thumbnailRendition = QStringLiteral("thumbnail");
const QString fileField = QStringLiteral("file");

// Content type of every edited upload, whatever the medium's original type.
const QByteArray editedContentType = QByteArrayLiteral("image/jpeg");

// Names each public operation in failure messages; operationName gives its text.
enum class Operation
{
    initUser,
    getPatients,
    createPatient,
    updatePatient,
    deletePatient,
    getMedias,
    uploadMedia,
    uploadEditedMedia,
    deleteMedia,
    getRaw,
    getPreview,
    notifyPatientOpened,
    notifyPatientClosed,
    getUserStats,
};

QString operationName(Operation operation)
{
    switch (operation) {
    case Operation::initUser:
        return QStringLiteral("initUser");
    case Operation::getPatients:
        return QStringLiteral("getPatients");
    case Operation::createPatient:
        return QStringLiteral("createPatient");
    case Operation::updatePatient:
        return QStringLiteral("updatePatient");
    case Operation::deletePatient:
        return QStringLiteral("deletePatient");
    case Operation::getMedias:
        return QStringLiteral("getMedias");
    case Operation::uploadMedia:
        return QStringLiteral("uploadMedia");
    case Operation::uploadEditedMedia:
        return QStringLiteral("uploadEditedMedia");
    case Operation::deleteMedia:
        return QStringLiteral("deleteMedia");
    case Operation::getRaw:
        return QStringLiteral("getRaw");
    case Operation::getPreview:
        return QStringLiteral("getPreview");
    case Operation::notifyPatientOpened:
        return QStringLiteral("notifyPatientOpened");
    case Operation::notifyPatientClosed:
        return QStringLiteral("notifyPatientClosed");
    case Operation::getUserStats:
        return QStringLiteral("getUserStats");
    }
    // Reached only for a value outside the enumerators, and yields an empty name.
    return {};
}

// "Error in getMedias for userId=…, patientId=…", the values as they were given.
QString errorMessage(Operation operation, const QString &userId, const std::optional<QString> &patientId = {},
                     const std::optional<QString> &mediaId = {})
{
    // E.g. getMedias with user u1 and patient p7 gives "Error in getMedias for userId=u1,
    // patientId=p7". An id is appended whenever the optional holds a value, even an empty string.
    QString text = QStringLiteral("Error in %1 for userId=%2").arg(operationName(operation), userId);
    if (patientId)
        text += QStringLiteral(", patientId=") + *patientId;
    if (mediaId)
        text += QStringLiteral(", mediaId=") + *mediaId;
    return text;
}

QUrl statusUrl(const QString &baseUrl)
{
    // The status probe lives at <base>/api/status, outside the user-scoped paths and without a
    // deviceId.
    return QUrl(baseUrl + QStringLiteral("/api/status"));
}

HttpBody patientNameBody(const QString &firstName, const QString &lastName)
{
    // Create and update send the same JSON body holding both names.
    return HttpBody::json(QJsonDocument(PatientNameRequestModel{firstName, lastName}.toJson()));
}

HttpBody fileBody(const QByteArray &bytes, const QString &fileName, const QByteArray &contentType)
{
    // One multipart part under the field "file", carrying the bytes with their file name and
    // content type.
    return HttpBody::multipart({HttpMultipartPart{fileField, bytes, fileName, contentType}});
}

QByteArray requireBytes(const HttpResponse &response)
{
    // An empty body counts as failure even on a success status, so getRaw and getPreview never
    // return an empty array; the AppException then reaches handleError and is logged.
    if (response.body.isEmpty())
        throw AppException(QStringLiteral("The server answered without the file's bytes"));
    return response.body;
}

// What the server said of its failure, in the client's terms.
ApiServerException toApiServerException(const HttpBadResponse &failure)
{
    const int status = failure.statusCode();
    const QJsonValue body = failure.response()->json();
    // A body that is not a JSON object yields code HTTP_ERROR and, for status 404, the message
    // "HTTP 404".
    if (!body.isObject())
        return ApiServerException(QStringLiteral("HTTP_ERROR"), QStringLiteral("HTTP %1").arg(status),
                                  status);
    // An object ServerErrorModel cannot parse falls back to UNKNOWN_ERROR with the status in the
    // text; only std::exception types are caught.
    try {
        const ServerErrorModel error = ServerErrorModel::fromJson(body.toObject());
        return ApiServerException(error.error.code, error.error.message, status);
    } catch (const std::exception &) {
        return ApiServerException(QStringLiteral("UNKNOWN_ERROR"),
                                  QStringLiteral("Unknown error occurred (%1)").arg(status), status);
    }
}

bool isServerErrorAnswer(const HttpBadResponse &failure)
{
    // Decides which bad answers become ApiServerException; a status below 400 keeps its
    // HttpBadResponse.
    return failure.statusCode() >= 400;
}

} // namespace

ApiServerRemoteDataSourceImpl::ApiServerRemoteDataSourceImpl(std::shared_ptr<HttpClient> http,
                                                             std::shared_ptr<ApiServerConfig> config,
                                                             std::shared_ptr<ILogRepository> log,
                                                             std::shared_ptr<DeviceIdService> deviceIds)
    : m_http(std::move(http))
    , m_config(std::move(config))
    , m_log(std::move(log))
    , m_deviceIds(std::move(deviceIds))
{}

QByteArray ApiServerRemoteDataSourceImpl::contentTypeForFileName(const QString &fileName)
{
    // Only the text after the last dot counts; the file's bytes are never inspected. "scan.JPG" is
    // looked up as jpg, while "scan" and "scan." both give application/octet-stream.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == fileName.size() - 1)
        return QByteArrayLiteral("application/octet-stream");
    const QString extension = fileName.mid(dot + 1).toLower();
    // The database is asked about a synthetic name file.<ext>, so the rest of the original name
    // plays no part in the match.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("file.") + extension);
    // An unknown extension also falls back to application/octet-stream; when several types match,
    // the first one returned is used.
    return types.isEmpty() ? QByteArrayLiteral("application/octet-stream")
                           : types.constFirst().name().toLatin1();
}

QUrl ApiServerRemoteDataSourceImpl::userUrlFromSegments(const QString &userId, const QStringList &segments,
                                                        DeviceQuery deviceQuery)
{
    QString path = m_config->getBaseUrl() + QStringLiteral("/api/users/") + encodeUriComponent(userId);
    // Each segment is encoded on its own, so a slash inside an id stays within its segment.
    for (const QString &segment : segments)
        path += QLatin1Char('/') + encodeUriComponent(segment);
    // fromEncoded treats the text as already percent-encoded, so the escapes made above are not
    // encoded a second time.
    QUrl url = QUrl::fromEncoded(path.toLatin1(), QUrl::StrictMode);
    // Only DeviceQuery::with adds ?deviceId=…; every userUrl call in this file passes with.
    if (deviceQuery == DeviceQuery::with) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("deviceId"),
                           m_deviceIds->getDeviceId()); // a UUID: nothing to encode
        url.setQuery(query);
    }
    return url;
}

QString ApiServerRemoteDataSourceImpl::mediaUrl(const QString &userId, const QString &patientId,
                                                const QString &mediaId, const QString &rendition) const
{
    // Plain string with each id encoded but not the rendition. E.g. user u, patient p, medium m,
    // rendition preview gives <base>/api/users/u/patients/p/medias/m/preview. Unlike userUrl, it
    // adds no deviceId, and the URL getters hand this text out unchanged.
    return m_config->getBaseUrl() + QStringLiteral("/api/users/") + encodeUriComponent(userId) +
           QStringLiteral("/patients/") + encodeUriComponent(patientId) + QStringLiteral("/medias/") +
           encodeUriComponent(mediaId) + QLatin1Char('/') + rendition;
}

HttpRequest ApiServerRemoteDataSourceImpl::request(HttpMethod method, QUrl url,
                                                   std::chrono::milliseconds receiveTimeout) const
{
    // Only method, URL and receive timeout are set; body, send timeout and extras keep
    // HttpRequest's defaults until the caller fills them.
    HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    request.receiveTimeout = receiveTimeout;
    return request;
}

QCoro::Task<HttpResponse> ApiServerRemoteDataSourceImpl::send(HttpRequest request)
{
    // Every request of this class passes through this single call into HttpClient.
    return m_http->send(std::move(request));
}

void ApiServerRemoteDataSourceImpl::handleError(std::exception_ptr failure, const QString &message) const
{
    try {
        // Rethrowing lets the catch clauses sort the failure by its type.
        std::rethrow_exception(failure);
    } catch (const HttpBadResponse &badAnswer) {
        // A status of 400 or more is converted without any logging here.
        if (isServerErrorAnswer(badAnswer))
            throw toApiServerException(badAnswer);
        // Other bad answers are logged with the operation's message, then rethrown as the same
        // HttpBadResponse.
        m_log->logError(message, badAnswer);
        throw;
    } catch (const std::exception &other) {
        // Any other std::exception, such as the AppException of requireBytes, is logged and
        // rethrown; an exception not derived from std::exception passes through both clauses
        // unlogged.
        m_log->logError(message, other);
        throw;
    }
}

void ApiServerRemoteDataSourceImpl::handleProbeError(std::exception_ptr failure)
{
    try {
        // Sorts bad answers the same way handleError does, but writes nothing to the log.
        std::rethrow_exception(failure);
    } catch (const HttpBadResponse &badAnswer) {
        if (isServerErrorAnswer(badAnswer))
            throw toApiServerException(badAnswer);
        // Bad answers below 400 leave as they came, and other exception types propagate untouched.
        throw;
    }
}

QCoro::Task<> ApiServerRemoteDataSourceImpl::initUser(QString userId)
{
    try {
        // Registers the user together with this workstation's deviceId; no answer body is read, so
        // only a failure matters.
        co_await send(request(HttpMethod::Post, userUrl(userId, DeviceQuery::with), 10s));
    } catch (...) {
        handleError(std::current_exception(), errorMessage(Operation::initUser, userId));
    }
}

QCoro::Task<StatusModel> ApiServerRemoteDataSourceImpl::getStatus()
{
    try {
        // Short 5 s timeout, and skipErrorLogFlag is set in the request's extras.
        HttpRequest probe = request(HttpMethod::Get, statusUrl(m_config->getBaseUrl()), 5s);
        probe.extra.insert(HttpRequest::skipErrorLogFlag, true);
        const HttpResponse response = co_await send(std::move(probe));
        // A decoding failure here also ends in handleProbeError and is not logged.
        co_return StatusModel::fromJson(requireJsonMap(response.json()));
    } catch (...) {
        // handleProbeError never returns, so the coroutine never reaches its end without a value.
        handleProbeError(std::current_exception());
    }
}

QCoro::Task<StatusModel> ApiServerRemoteDataSourceImpl::getStatusWithIp(QString ip)
{
    try {
        // Probes the server at `ip` instead of the configured one, with the same timeout and flag.
        HttpRequest probe = request(HttpMethod::Get, statusUrl(ApiServerConfig::baseUrlFor(ip)), 5s);
        probe.extra.insert(HttpRequest::skipErrorLogFlag, true);
        const HttpResponse response = co_await send(std::move(probe));
        co_return StatusModel::fromJson(requireJsonMap(response.json()));
    } catch (...) {
        handleProbeError(std::current_exception());
    }
}

QCoro::Task<QList<PatientModel>> ApiServerRemoteDataSourceImpl::getPatients(QString userId)
{
    try {
        const HttpResponse response =
            co_await send(request(HttpMethod::Get, userUrl(userId, DeviceQuery::with, patientsSegment), 30s));
        co_return PatientsResponseModel::fromJson(requireJsonMap(response.json())).patients;
    } catch (...) {
        handleError(std::current_exception(), errorMessage(Operation::getPatients, userId));
    }
}

QCoro::Task<PatientModel> ApiServerRemoteDataSourceImpl::createPatient(QString firstName, QString lastName,
                                                                       QString userId)
{
    try {
        HttpRequest create =
            request(HttpMethod::Post, userUrl(userId, DeviceQuery::with, patientsSegment), 10s);
        // The body is set after request(), which leaves it empty.
        create.body = patientNameBody(firstName, lastName);
        const HttpResponse response = co_await send(std::move(create));
        co_return PatientModel::fromJson(requireJsonMap(response.json()));
    } catch (...) {
        handleError(std::current_exception(), errorMessage(Operation::createPatient, userId));
    }
}

QCoro::Task<PatientModel> ApiServerRemoteDataSourceImpl::updatePatient(QString firstName, QString lastName,
                                                                       QString patientId, QString userId)
{
    try {
        HttpRequest update =
            request(HttpMethod::Put, userUrl(userId, DeviceQuery::with, patientsSegment, patientId), 10s);
        update.body = patientNameBody(firstName, lastName);
        const HttpResponse response = co_await send(std::move(update));
        co_return PatientModel::fromJson(requireJsonMap(response.json()));
    } catch (...) {
        // The failure text names the patient but not the names that were sent.
        handleError(std::current_exception(), errorMessage(Operation::updatePatient, userId, patientId));
    }
}

QCoro::Task<> ApiServerRemoteDataSourceImpl::deletePatient(QString patientId, QString userId)
{
    try {
        // As with initUser, any answer that does not fail counts as success, and no body is read.
        co_await send(
            request(HttpMethod::Delete, userUrl(userId, DeviceQuery::with, patientsSegment, patientId), 10s));
    } catch (...) {
        handleError(std::current_exception(), errorMessage(Operation::deletePatient, userId, patientId));
    }
}

QCoro::Task<QList<MediaModel>> ApiServerRemoteDataSourceImpl::getMedias(QString patientId, QString userId)
{
    try {
        const HttpResponse response = co_await send(
            request(HttpMethod::Get,
                    userUrl(userId, DeviceQuery::with, patientsSegment, patientId, mediasSegment), 30s));
        co_return MediaResponseModel::fromJson(requireJsonMap(response.json())).media;
    } catch (...) {
        handleError(std::current_exception(), errorMessage(Operation::getMedias, userId, patientId));
    }
}

QCoro::Task<MediaModel> ApiServerRemoteDataSourceImpl::uploadMedia(QByteArray bytes, QString fileName,
                                                                   QString patientId, QString userId)
{
    try {
        HttpRequest upload =
            request(HttpMethod::Post,
                    userUrl(userId, DeviceQuery::with, patientsSegment, patientId, mediasSegment), 60s);
        // Only this upload sets a send timeout; uploadEditedMedia keeps the default while waiting
        // up to 60 s for the answer.
        upload.sendTimeout = 20s;
        // The type comes from the extension, e.g. photo.png gives image/png.
        upload.body = fileBody(bytes, fileName, contentTypeForFileName(fileName));
        const HttpResponse response = co_await send(std::move(upload));
        co_return MediaModel::fromJson(requireJsonMap(response.json()));
    } catch (...) {
        handleError(std::current_exception(), errorMessage(Operation::uploadMedia, userId, patientId));
    }
}

QCoro::Task<MediaModel> ApiServerRemoteDataSourceImpl::uploadEditedMedia(QByteArray bytes, QString mediaId,
                                                                         QString patientId, QString userId)
{
    try {
        HttpRequest upload = request(HttpMethod::Put,
                                     userUrl(userId, DeviceQuery::with, patientsSegment, patientId,
                                             mediasSegment, mediaId, editedSegment),
                                     60s);
        // A PUT to …/medias/<id>/edited, with the medium id standing as the multipart file name
        // and the type always image/jpeg.
        upload.body = fileBody(bytes, mediaId, editedContentType);
        const HttpResponse response = co_await send(std::move(upload));
        co_return MediaModel::fromJson(requireJsonMap(response.json()));
    } catch (...) {
        handleError(std::current_exception(),
                    errorMessage(Operation::uploadEditedMedia, userId, patientId, mediaId));
    }
}

QCoro::Task<> ApiServerRemoteDataSourceImpl::deleteMedia(QString mediaId, QString patientId, QString userId)
{
    try {
        co_await send(request(
            HttpMethod::Delete,
            userUrl(userId, DeviceQuery::with, patientsSegment, patientId, mediasSegment, mediaId), 10s));
    } catch (...) {
        handleError(std::current_exception(),
                    errorMessage(Operation::deleteMedia, userId, patientId, mediaId));
    }
}

QCoro::Task<QByteArray> ApiServerRemoteDataSourceImpl::getRaw(QString mediaId, QString patientId,
                                                              QString userId)
{
    // The failure text is built before the ids are moved into downloadRendition; built afterwards
    // it would read moved-from strings.
    QString failureMessage = errorMessage(Operation::getRaw, userId, patientId, mediaId);
    return downloadRendition(rawRendition, std::move(mediaId), std::move(patientId), std::move(userId),
                             std::move(failureMessage));
}

QCoro::Task<QByteArray> ApiServerRemoteDataSourceImpl::getPreview(QString mediaId, QString patientId,
                                                                  QString userId)
{
    QString failureMessage = errorMessage(Operation::getPreview, userId, patientId, mediaId);
    return downloadRendition(previewRendition, std::move(mediaId), std::move(patientId), std::move(userId),
                             std::move(failureMessage));
}

QCoro::Task<QByteArray> ApiServerRemoteDataSourceImpl::downloadRendition(QString rendition, QString mediaId,
                                                                         QString patientId, QString userId,
                                                                         QString failureMessage)
{
    try {
        const HttpResponse response = co_await send(
            request(HttpMethod::Get, QUrl(mediaUrl(userId, patientId, mediaId, rendition)), 30s));
        // An empty body is thrown here as an AppException, which handleError logs with
        // failureMessage.
        co_return requireBytes(response);
    } catch (...) {
        handleError(std::current_exception(), failureMessage);
    }
}

QString ApiServerRemoteDataSourceImpl::getThumbnailUrl(const QString &mediaId, const QString &patientId,
                                                       const QString &userId)
{
    // Only builds text: nothing is sent, so no error handling or device id applies.
    return mediaUrl(userId, patientId, mediaId, thumbnailRendition);
}

QString ApiServerRemoteDataSourceImpl::getRawUrl(const QString &mediaId, const QString &patientId,
                                                 const QString &userId)
{
    return mediaUrl(userId, patientId, mediaId, rawRendition);
}

QString ApiServerRemoteDataSourceImpl::getPreviewUrl(const QString &mediaId, const QString &patientId,
                                                     const QString &userId)
{
    return mediaUrl(userId, patientId, mediaId, previewRendition);
}

QCoro::Task<> ApiServerRemoteDataSourceImpl::notifyPatientOpened(QString patientId, QString userId)
{
    try {
        // POST …/patients/<id>/opened with a 5 s timeout.
        co_await send(request(HttpMethod::Post,
                              userUrl(userId, DeviceQuery::with, patientsSegment, patientId, openedSegment),
                              5s));
    } catch (...) {
        handleError(std::current_exception(),
                    errorMessage(Operation::notifyPatientOpened, userId, patientId));
    }
}

QCoro::Task<> ApiServerRemoteDataSourceImpl::notifyPatientClosed(QString userId)
{
    try {
        co_await send(request(HttpMethod::Post,
                              userUrl(userId, DeviceQuery::with, patientsSegment, closedSegment), 5s));
    } catch (...) {
        handleError(std::current_exception(), errorMessage(Operation::notifyPatientClosed, userId));
    }
}

QCoro::Task<UserStatsModel> ApiServerRemoteDataSourceImpl::getUserStats(QString userId)
{
    try {
        const HttpResponse response =
            co_await send(request(HttpMethod::Get, userUrl(userId, DeviceQuery::with, statsSegment), 30s));
        co_return UserStatsModel::fromJson(requireJsonMap(response.json()));
    } catch (...) {
        handleError(std::current_exception(), errorMessage(Operation::getUserStats, userId));
    }
}
