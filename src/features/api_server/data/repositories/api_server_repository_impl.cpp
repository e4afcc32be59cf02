/*
 * Implements the domain repository by returning, for each operation, the task or string that the
 * held data source gives for the same arguments. Any failure of the source, whether thrown by the
 * call or carried by its task, reaches the caller unchanged, since nothing here catches.
 */
#include "features/api_server/data/repositories/api_server_repository_impl.h"

// Forwarding without co_await: the source's task is handed back as it is, so the repository adds
// no frame and no state.

ApiServerRepositoryImpl::ApiServerRepositoryImpl(std::shared_ptr<IApiServerRemoteDataSource> source)
    : m_source(std::move(source))
{}

QCoro::Task<> ApiServerRepositoryImpl::initUser(QString userId)
{
    // By-value strings are moved on to the source rather than copied again.
    return m_source->initUser(std::move(userId));
}

QCoro::Task<StatusModel> ApiServerRepositoryImpl::getStatus()
{
    return m_source->getStatus();
}

QCoro::Task<StatusModel> ApiServerRepositoryImpl::getStatusWithIp(QString ip)
{
    // The address goes to the source as given; nothing here checks its form.
    return m_source->getStatusWithIp(std::move(ip));
}

QCoro::Task<QList<PatientModel>> ApiServerRepositoryImpl::getPatients(QString userId)
{
    return m_source->getPatients(std::move(userId));
}

QCoro::Task<PatientModel> ApiServerRepositoryImpl::createPatient(QString firstName, QString lastName,
                                                                 QString userId)
{
    // All three parameters are QString, so a reordering would still compile; the order must match
    // the source's own declaration.
    return m_source->createPatient(std::move(firstName), std::move(lastName), std::move(userId));
}

QCoro::Task<PatientModel> ApiServerRepositoryImpl::updatePatient(QString firstName, QString lastName,
                                                                 QString patientId, QString userId)
{
    // The same holds for these four strings: patientId comes before userId, as in the interface.
    return m_source->updatePatient(std::move(firstName), std::move(lastName), std::move(patientId),
                                   std::move(userId));
}

QCoro::Task<> ApiServerRepositoryImpl::deletePatient(QString patientId, QString userId)
{
    return m_source->deletePatient(std::move(patientId), std::move(userId));
}

QCoro::Task<QList<MediaModel>> ApiServerRepositoryImpl::getMedias(QString patientId, QString userId)
{
    return m_source->getMedias(std::move(patientId), std::move(userId));
}

QCoro::Task<MediaModel> ApiServerRepositoryImpl::uploadMedia(QByteArray bytes, QString fileName,
                                                             QString patientId, QString userId)
{
    // The file bytes are moved on rather than copied here.
    return m_source->uploadMedia(std::move(bytes), std::move(fileName), std::move(patientId),
                                 std::move(userId));
}

QCoro::Task<MediaModel> ApiServerRepositoryImpl::uploadEditedMedia(QByteArray bytes, QString mediaId,
                                                                   QString patientId, QString userId)
{
    return m_source->uploadEditedMedia(std::move(bytes), std::move(mediaId), std::move(patientId),
                                       std::move(userId));
}

QCoro::Task<> ApiServerRepositoryImpl::deleteMedia(QString mediaId, QString patientId, QString userId)
{
    // mediaId, patientId and userId keep the order the interface declares; swapping any two would
    // still compile.
    return m_source->deleteMedia(std::move(mediaId), std::move(patientId), std::move(userId));
}

QCoro::Task<QByteArray> ApiServerRepositoryImpl::getRaw(QString mediaId, QString patientId, QString userId)
{
    return m_source->getRaw(std::move(mediaId), std::move(patientId), std::move(userId));
}

QCoro::Task<QByteArray> ApiServerRepositoryImpl::getPreview(QString mediaId, QString patientId,
                                                            QString userId)
{
    return m_source->getPreview(std::move(mediaId), std::move(patientId), std::move(userId));
}

QString ApiServerRepositoryImpl::getThumbnailUrl(const QString &mediaId, const QString &patientId,
                                                 const QString &userId)
{
    // Unlike the other operations, the three URL getters are plain calls: the string is ready on
    // return and the references go on without copying.
    return m_source->getThumbnailUrl(mediaId, patientId, userId);
}

QString ApiServerRepositoryImpl::getRawUrl(const QString &mediaId, const QString &patientId,
                                           const QString &userId)
{
    return m_source->getRawUrl(mediaId, patientId, userId);
}

QString ApiServerRepositoryImpl::getPreviewUrl(const QString &mediaId, const QString &patientId,
                                               const QString &userId)
{
    return m_source->getPreviewUrl(mediaId, patientId, userId);
}

QCoro::Task<> ApiServerRepositoryImpl::notifyPatientOpened(QString patientId, QString userId)
{
    return m_source->notifyPatientOpened(std::move(patientId), std::move(userId));
}

QCoro::Task<> ApiServerRepositoryImpl::notifyPatientClosed(QString userId)
{
    // Only the user is named; unlike notifyPatientOpened, no patient is passed.
    return m_source->notifyPatientClosed(std::move(userId));
}

QCoro::Task<UserStatsModel> ApiServerRepositoryImpl::getUserStats(QString userId)
{
    return m_source->getUserStats(std::move(userId));
}
