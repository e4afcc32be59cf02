/*
 * Forwards each operation of IApiServerRemoteDataSource to either the live source or the demo
 * source. The source is chosen by current() from the session's data mode, read anew on every call.
 * Beyond its three shared pointers the router keeps no state: each method moves its by-value
 * arguments on and returns the chosen source's task or string unchanged. A mode switch therefore
 * only affects the calls made after it.
 */
#include "features/api_server/data/datasources/api_server_remote_data_source_router.h"

#include "core/config/app_session_config.h"

#include <utility>

// The operations are not coroutines of their own: each returns the task of the source chosen at
// the call, which carries the call to its end whatever the mode becomes meanwhile.

ApiServerRemoteDataSourceRouter::ApiServerRemoteDataSourceRouter(
    std::shared_ptr<AppSessionConfig> session, std::shared_ptr<IApiServerRemoteDataSource> live,
    std::shared_ptr<IApiServerRemoteDataSource> demo)
    : m_session(std::move(session))
    , m_live(std::move(live))
    , m_demo(std::move(demo))
{}

// Demo only when dataMode is exactly AppDataMode::demo; any other mode goes live. Both pointers
// are dereferenced, so both must be set.
IApiServerRemoteDataSource &ApiServerRemoteDataSourceRouter::current() const
{
    return m_session->dataMode() == AppDataMode::demo ? *m_demo : *m_live;
}

QCoro::Task<> ApiServerRemoteDataSourceRouter::initUser(QString userId)
{
    // The session is read here, before any task exists.
    return current().initUser(std::move(userId));
}

QCoro::Task<StatusModel> ApiServerRemoteDataSourceRouter::getStatus()
{
    // In demo mode even the status probe goes to the demo source.
    return current().getStatus();
}

QCoro::Task<StatusModel> ApiServerRemoteDataSourceRouter::getStatusWithIp(QString ip)
{
    // An explicit address is still routed by mode; in demo mode, whether the ip is used depends on
    // the demo source.
    return current().getStatusWithIp(std::move(ip));
}

QCoro::Task<QList<PatientModel>> ApiServerRemoteDataSourceRouter::getPatients(QString userId)
{
    // Arguments arrive by value and are moved on, so the chosen source receives them without
    // another copy here.
    return current().getPatients(std::move(userId));
}

QCoro::Task<PatientModel> ApiServerRemoteDataSourceRouter::createPatient(QString firstName, QString lastName,
                                                                         QString userId)
{
    return current().createPatient(std::move(firstName), std::move(lastName), std::move(userId));
}

QCoro::Task<PatientModel> ApiServerRemoteDataSourceRouter::updatePatient(QString firstName, QString lastName,
                                                                         QString patientId, QString userId)
{
    return current().updatePatient(std::move(firstName), std::move(lastName), std::move(patientId),
                                   std::move(userId));
}

QCoro::Task<> ApiServerRemoteDataSourceRouter::deletePatient(QString patientId, QString userId)
{
    return current().deletePatient(std::move(patientId), std::move(userId));
}

QCoro::Task<QList<MediaModel>> ApiServerRemoteDataSourceRouter::getMedias(QString patientId, QString userId)
{
    return current().getMedias(std::move(patientId), std::move(userId));
}

QCoro::Task<MediaModel> ApiServerRemoteDataSourceRouter::uploadMedia(QByteArray bytes, QString fileName,
                                                                     QString patientId, QString userId)
{
    // The byte buffer is moved as well, so an upload's data is not copied on its way through.
    return current().uploadMedia(std::move(bytes), std::move(fileName), std::move(patientId),
                                 std::move(userId));
}

QCoro::Task<MediaModel> ApiServerRemoteDataSourceRouter::uploadEditedMedia(QByteArray bytes, QString mediaId,
                                                                           QString patientId, QString userId)
{
    return current().uploadEditedMedia(std::move(bytes), std::move(mediaId), std::move(patientId),
                                       std::move(userId));
}

QCoro::Task<> ApiServerRemoteDataSourceRouter::deleteMedia(QString mediaId, QString patientId, QString userId)
{
    return current().deleteMedia(std::move(mediaId), std::move(patientId), std::move(userId));
}

QCoro::Task<QByteArray> ApiServerRemoteDataSourceRouter::getRaw(QString mediaId, QString patientId,
                                                                QString userId)
{
    // Raw and preview bytes come from whichever source is current, even for media ids listed while
    // the other mode was active.
    return current().getRaw(std::move(mediaId), std::move(patientId), std::move(userId));
}

QCoro::Task<QByteArray> ApiServerRemoteDataSourceRouter::getPreview(QString mediaId, QString patientId,
                                                                    QString userId)
{
    return current().getPreview(std::move(mediaId), std::move(patientId), std::move(userId));
}

QString ApiServerRemoteDataSourceRouter::getThumbnailUrl(const QString &mediaId, const QString &patientId,
                                                         const QString &userId)
{
    // The URL getters return plain text, so a URL obtained in one mode stays that source's address
    // after the mode changes.
    return current().getThumbnailUrl(mediaId, patientId, userId);
}

QString ApiServerRemoteDataSourceRouter::getRawUrl(const QString &mediaId, const QString &patientId,
                                                   const QString &userId)
{
    return current().getRawUrl(mediaId, patientId, userId);
}

QString ApiServerRemoteDataSourceRouter::getPreviewUrl(const QString &mediaId, const QString &patientId,
                                                       const QString &userId)
{
    return current().getPreviewUrl(mediaId, patientId, userId);
}

QCoro::Task<> ApiServerRemoteDataSourceRouter::notifyPatientOpened(QString patientId, QString userId)
{
    // Opened and closed notices are routed independently, so a mode switch in between sends them
    // to different sources.
    return current().notifyPatientOpened(std::move(patientId), std::move(userId));
}

QCoro::Task<> ApiServerRemoteDataSourceRouter::notifyPatientClosed(QString userId)
{
    return current().notifyPatientClosed(std::move(userId));
}

QCoro::Task<UserStatsModel> ApiServerRemoteDataSourceRouter::getUserStats(QString userId)
{
    // The mode is read one last time for this call, like every other operation.
    return current().getUserStats(std::move(userId));
}
