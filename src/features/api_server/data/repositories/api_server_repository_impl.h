/*
 * Declares the concrete repository that the domain layer reaches through IApiServerRepository,
 * built around one shared data source. Its overrides mirror the data source's operations one to
 * one, and source() shows which source a given instance wraps.
 */
#pragma once

#include "features/api_server/data/datasources/i_api_server_remote_data_source.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"

#include <memory>

// Hands every operation unchanged to the registered data source; it holds no state, so the
// registry makes a new one at every lookup and all of them reach the same source.
class ApiServerRepositoryImpl final : public IApiServerRepository
{
public:
    // explicit keeps a bare source pointer from turning into a repository by implicit conversion.
    explicit ApiServerRepositoryImpl(std::shared_ptr<IApiServerRemoteDataSource> source);

    QCoro::Task<> initUser(QString userId) override;
    QCoro::Task<StatusModel> getStatus() override;
    QCoro::Task<StatusModel> getStatusWithIp(QString ip) override;
    QCoro::Task<QList<PatientModel>> getPatients(QString userId) override;
    QCoro::Task<PatientModel> createPatient(QString firstName, QString lastName, QString userId) override;
    QCoro::Task<PatientModel> updatePatient(QString firstName, QString lastName, QString patientId,
                                            QString userId) override;
    QCoro::Task<> deletePatient(QString patientId, QString userId) override;
    QCoro::Task<QList<MediaModel>> getMedias(QString patientId, QString userId) override;
    QCoro::Task<MediaModel> uploadMedia(QByteArray bytes, QString fileName, QString patientId,
                                        QString userId) override;
    QCoro::Task<MediaModel> uploadEditedMedia(QByteArray bytes, QString mediaId, QString patientId,
                                              QString userId) override;
    QCoro::Task<> deleteMedia(QString mediaId, QString patientId, QString userId) override;
    QCoro::Task<QByteArray> getRaw(QString mediaId, QString patientId, QString userId) override;
    QCoro::Task<QByteArray> getPreview(QString mediaId, QString patientId, QString userId) override;
    // The URL getters return at once and take const references, while the other operations return
    // tasks and take their arguments by value.
    QString getThumbnailUrl(const QString &mediaId, const QString &patientId, const QString &userId) override;
    QString getRawUrl(const QString &mediaId, const QString &patientId, const QString &userId) override;
    QString getPreviewUrl(const QString &mediaId, const QString &patientId, const QString &userId) override;
    QCoro::Task<> notifyPatientOpened(QString patientId, QString userId) override;
    QCoro::Task<> notifyPatientClosed(QString userId) override;
    QCoro::Task<UserStatsModel> getUserStats(QString userId) override;

    // Returns the held pointer by reference; a copy shares ownership, but the reference itself is
    // valid only as long as this repository lives.
    const std::shared_ptr<IApiServerRemoteDataSource> &source() const { return m_source; }

private:
    // The only member; every override reads it, and none changes it after construction.
    std::shared_ptr<IApiServerRemoteDataSource> m_source;
};
