/*
 * Serves the demo's server interface from three in-memory collections: the patient list, each
 * patient's media list keyed by patient id, and the bytes keyed by media id, all replaced together
 * by resetToSeed. Every coroutine completes without suspending and hands its work to a private
 * synchronous helper. The helpers look up the patient or medium first, so an unknown id throws
 * before anything is changed. New ids come from a strictly increasing microsecond stamp, and each
 * change to a patient's media refreshes that patient's lastModifiedDate.
 */
#include "features/api_server/data/datasources/api_server_demo_data_source_impl.h"

#include "core/utils/uri_component.h"
#include "features/api_server/data/datasources/api_server_remote_data_source_impl.h"
#include "features/api_server/domain/api_server_exception.h"

#include <QUrl>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Every lookup failure shares this code and status; only the message tells patient, medium and
// address apart.
const QString notFoundCode = QStringLiteral("NOT_FOUND");
constexpr int notFoundStatus = 404;
const QString jpegType = QStringLiteral("image/jpeg");
const QString unknownType = QStringLiteral("application/octet-stream");

ApiServerException notFound(const QString &message)
{
    return ApiServerException(notFoundCode, message, notFoundStatus);
}

ApiServerException patientNotFound()
{
    return notFound(QStringLiteral("Demo patient not found"));
}

ApiServerException mediaNotFound()
{
    return notFound(QStringLiteral("Demo media not found"));
}

ApiServerException unknownUrl()
{
    return notFound(QStringLiteral("Unknown demo media URL"));
}

StatusModel okStatus()
{
    return StatusModel{QStringLiteral("ok")};
}

QString nowText()
{
    return ApiServerDemoSeed::isoLocalText(QDateTime::currentDateTime());
}

// The file name without its folders, whichever separator the caller's platform used.
QString baseName(const QString &fileName)
{
    // Example: "C:\pics/a.jpg" has its last separator at 7, giving "a.jpg"; with no separator
    // lastIndexOf returns -1 and mid(0) keeps the whole name.
    const qsizetype slash =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.mid(slash + 1);
}

// The type the live server would be told for this name; a picture of the demo otherwise.
QString mimeTypeOf(const QString &fileName)
{
    const QString type = QString::fromLatin1(ApiServerRemoteDataSourceImpl::contentTypeForFileName(fileName));
    // Whenever the remote mapping answers application/octet-stream, the medium is typed image/jpeg
    // instead.
    return type == unknownType ? jpegType : type;
}

QString demoUrl(const QString &mediaId, const QString &rendition)
{
    return ApiServerDemoDataSourceImpl::urlPrefix + encodeUriComponent(mediaId) + QLatin1Char('/') +
           rendition;
}

ApiServerDemoSeed todaysSample()
{
    return ApiServerDemoSeed();
}

} // namespace

// An empty builder falls back to the default sample, so m_seed is always callable.
ApiServerDemoDataSourceImpl::ApiServerDemoDataSourceImpl(SeedBuilder seed)
    : m_seed(seed ? std::move(seed) : SeedBuilder(&todaysSample))
{}

QCoro::Task<> ApiServerDemoDataSourceImpl::initUser(QString)
{
    co_return;
}

QCoro::Task<StatusModel> ApiServerDemoDataSourceImpl::getStatus()
{
    co_return okStatus();
}

QCoro::Task<StatusModel> ApiServerDemoDataSourceImpl::getStatusWithIp(QString)
{
    co_return okStatus();
}

QCoro::Task<QList<PatientModel>> ApiServerDemoDataSourceImpl::getPatients(QString)
{
    // A copy, so later changes do not reach a list already handed out.
    co_return QList<PatientModel>(m_patients);
}

QCoro::Task<PatientModel> ApiServerDemoDataSourceImpl::createPatient(QString firstName, QString lastName,
                                                                     QString)
{
    co_return addPatient(firstName, lastName);
}

QCoro::Task<PatientModel> ApiServerDemoDataSourceImpl::updatePatient(QString firstName, QString lastName,
                                                                     QString patientId, QString)
{
    co_return renamePatient(firstName, lastName, patientId);
}

QCoro::Task<> ApiServerDemoDataSourceImpl::deletePatient(QString patientId, QString)
{
    removePatient(patientId);
    co_return;
}

QCoro::Task<QList<MediaModel>> ApiServerDemoDataSourceImpl::getMedias(QString patientId, QString)
{
    co_return mediaOf(patientId);
}

QCoro::Task<MediaModel> ApiServerDemoDataSourceImpl::uploadMedia(QByteArray bytes, QString fileName,
                                                                 QString patientId, QString)
{
    co_return addMedia(bytes, fileName, patientId);
}

QCoro::Task<MediaModel> ApiServerDemoDataSourceImpl::uploadEditedMedia(QByteArray bytes, QString mediaId,
                                                                       QString patientId, QString)
{
    co_return replaceMediaBytes(bytes, mediaId, patientId);
}

QCoro::Task<> ApiServerDemoDataSourceImpl::deleteMedia(QString mediaId, QString patientId, QString)
{
    removeMedia(mediaId, patientId);
    co_return;
}

QCoro::Task<QByteArray> ApiServerDemoDataSourceImpl::getRaw(QString mediaId, QString patientId, QString)
{
    co_return storedBytes(mediaId, patientId);
}

// Preview and raw return the same stored bytes; the demo keeps one copy per medium.
QCoro::Task<QByteArray> ApiServerDemoDataSourceImpl::getPreview(QString mediaId, QString patientId, QString)
{
    co_return storedBytes(mediaId, patientId);
}

// Patient and user are ignored: the address names only the medium.
QString ApiServerDemoDataSourceImpl::getThumbnailUrl(const QString &mediaId, const QString &, const QString &)
{
    return demoUrl(mediaId, QStringLiteral("thumbnail"));
}

QString ApiServerDemoDataSourceImpl::getRawUrl(const QString &mediaId, const QString &, const QString &)
{
    return demoUrl(mediaId, QStringLiteral("raw"));
}

QString ApiServerDemoDataSourceImpl::getPreviewUrl(const QString &mediaId, const QString &, const QString &)
{
    return demoUrl(mediaId, QStringLiteral("preview"));
}

QCoro::Task<> ApiServerDemoDataSourceImpl::notifyPatientOpened(QString, QString)
{
    co_return;
}

QCoro::Task<> ApiServerDemoDataSourceImpl::notifyPatientClosed(QString)
{
    co_return;
}

QCoro::Task<UserStatsModel> ApiServerDemoDataSourceImpl::getUserStats(QString)
{
    co_return stats();
}

QCoro::Task<> ApiServerDemoDataSourceImpl::resetToSeed()
{
    replaceWithSeed();
    co_return;
}

QByteArray ApiServerDemoDataSourceImpl::bytesForUrl(const QString &url) const
{
    if (!url.startsWith(urlPrefix))
        throw unknownUrl();
    const QString encodedId = url.mid(urlPrefix.size()).section(QLatin1Char('/'), 0, 0);
    if (encodedId.isEmpty())
        throw unknownUrl();
    const auto stored = m_bytesByMediaId.constFind(QUrl::fromPercentEncoding(encodedId.toUtf8()));
    if (stored == m_bytesByMediaId.constEnd())
        throw mediaNotFound();
    return *stored;
}

void ApiServerDemoDataSourceImpl::replaceWithSeed()
{
    // Built completely before anything is replaced: a sample that cannot be read changes nothing.
    const ApiServerDemoSeed seed = m_seed();
    m_patients = seed.patients();
    m_mediaByPatient = seed.mediaByPatient();
    m_bytesByMediaId = seed.bytesByMediaId();
}

PatientModel ApiServerDemoDataSourceImpl::addPatient(const QString &firstName, const QString &lastName)
{
    // Id example: stamp 123 gives "demo-p-123".
    const PatientModel patient{QStringLiteral("demo-p-") + nextIdStamp(), firstName, lastName, nowText()};
    m_patients.append(patient);
    // The empty media list is created with the patient, so later media lookups for it find a list.
    m_mediaByPatient.insert(patient.id, {});
    return patient;
}

PatientModel ApiServerDemoDataSourceImpl::renamePatient(const QString &firstName, const QString &lastName,
                                                        const QString &patientId)
{
    const qsizetype position = requirePatient(patientId);
    // Built from the id, the given names and a new date, not copied from the stored patient.
    const PatientModel renamed{patientId, firstName, lastName, nowText()};
    m_patients.replace(position, renamed);
    return renamed;
}

void ApiServerDemoDataSourceImpl::removePatient(const QString &patientId)
{
    // The lookup comes first, so an unknown id throws before any media or bytes are removed.
    const qsizetype position = requirePatient(patientId);
    // Bytes go first, while the patient's media list still names them.
    for (const MediaModel &media : m_mediaByPatient.value(patientId))
        m_bytesByMediaId.remove(media.id);
    m_mediaByPatient.remove(patientId);
    m_patients.removeAt(position);
}

QList<MediaModel> ApiServerDemoDataSourceImpl::mediaOf(const QString &patientId) const
{
    // Called only to throw for an unknown patient; value() gives an empty list for a patient
    // without an entry.
    requirePatient(patientId);
    return m_mediaByPatient.value(patientId);
}

MediaModel ApiServerDemoDataSourceImpl::addMedia(const QByteArray &bytes, const QString &fileName,
                                                 const QString &patientId)
{
    requirePatient(patientId);
    const QString name = baseName(fileName);
    // Example: stamp 123 and "C:/in/x.png" give id "demo-123-x.png".
    const MediaModel media{QStringLiteral("demo-") + nextIdStamp() + QLatin1Char('-') + name,
                           mimeTypeOf(name), bytes.size(), nowText()};
    m_bytesByMediaId.insert(media.id, bytes);
    m_mediaByPatient[patientId].append(media);
    touchPatient(patientId);
    return media;
}

MediaModel ApiServerDemoDataSourceImpl::replaceMediaBytes(const QByteArray &bytes, const QString &mediaId,
                                                          const QString &patientId)
{
    // Only the size changes; id, type and date stay, and QHash::insert overwrites the old bytes
    // under the same id.
    const qsizetype position = requireMedia(mediaId, patientId);
    QList<MediaModel> &media = m_mediaByPatient[patientId];
    MediaModel edited = media.at(position);
    edited.size = bytes.size();
    media.replace(position, edited);
    m_bytesByMediaId.insert(mediaId, bytes);
    touchPatient(patientId);
    return edited;
}

void ApiServerDemoDataSourceImpl::removeMedia(const QString &mediaId, const QString &patientId)
{
    const qsizetype position = requireMedia(mediaId, patientId);
    m_mediaByPatient[patientId].removeAt(position);
    m_bytesByMediaId.remove(mediaId);
    touchPatient(patientId);
}

QByteArray ApiServerDemoDataSourceImpl::storedBytes(const QString &mediaId, const QString &patientId) const
{
    // The check makes an unknown medium throw instead of value() handing back an empty array.
    requireMedia(mediaId, patientId);
    return m_bytesByMediaId.value(mediaId);
}

UserStatsModel ApiServerDemoDataSourceImpl::stats() const
{
    UserStatsModel stats;
    stats.patientsCount = m_patients.size();
    // photosCount adds every medium of every patient, whatever its type.
    for (const QList<MediaModel> &media : m_mediaByPatient)
        stats.photosCount += media.size();
    return stats;
}

qsizetype ApiServerDemoDataSourceImpl::requirePatient(const QString &patientId) const
{
    // Linear search; the position is returned so callers can replace or remove in place.
    const auto found = std::find_if(m_patients.cbegin(), m_patients.cend(),
                                    [&](const PatientModel &patient) { return patient.id == patientId; });
    if (found == m_patients.cend())
        throw patientNotFound();
    return found - m_patients.cbegin();
}

qsizetype ApiServerDemoDataSourceImpl::requireMedia(const QString &mediaId, const QString &patientId) const
{
    requirePatient(patientId);
    // value() copies the list; positions in the copy match the stored list because nothing changes
    // in between.
    const QList<MediaModel> media = m_mediaByPatient.value(patientId);
    const auto found = std::find_if(media.cbegin(), media.cend(),
                                    [&](const MediaModel &item) { return item.id == mediaId; });
    if (found == media.cend())
        throw mediaNotFound();
    return found - media.cbegin();
}

void ApiServerDemoDataSourceImpl::touchPatient(const QString &patientId)
{
    const qsizetype position = requirePatient(patientId);
    PatientModel touched = m_patients.at(position);
    touched.lastModifiedDate = nowText();
    m_patients.replace(position, touched);
}

QString ApiServerDemoDataSourceImpl::nextIdStamp()
{
    const qint64 clock = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    // Example: clock 500 with last 500 gives 501, and clock 500 again gives 502; ids stay unique
    // and increasing even if the system clock steps back.
    m_lastIdStamp = std::max(clock, m_lastIdStamp + 1);
    return QString::number(m_lastIdStamp);
}
