/*
 * Declares a data source that owns two others of the same interface, one live and one demo, plus
 * the session configuration whose mode picks between them. Each override forwards to the source
 * that the private current() returns, so a caller holding this router sees a single
 * IApiServerRemoteDataSource. Because it implements that interface, it can be passed wherever a
 * source is expected, such as to ApiServerRepositoryImpl.
 */
#pragma once

#include "features/api_server/data/datasources/i_api_server_remote_data_source.h"

#include <memory>

// Only declared here, because the header holds it through a shared_ptr, which accepts an
// incomplete type.
class AppSessionConfig;

// Hands every practice server operation to the live server or to the demo sample, whichever the
// session mode names at the moment of the call. The call is then the chosen source's own: a
// switch of mode while it runs does not move it.
class ApiServerRemoteDataSourceRouter final : public IApiServerRemoteDataSource
{
public:
    // All three are shared, so both sources stay alive for the router's whole life and a change of
    // mode needs no rebuilding.
    ApiServerRemoteDataSourceRouter(std::shared_ptr<AppSessionConfig> session,
                                    std::shared_ptr<IApiServerRemoteDataSource> live,
                                    std::shared_ptr<IApiServerRemoteDataSource> demo);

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
    // The three URL getters return a plain string at once, so the mode read for them applies only
    // to that single call.
    QString getThumbnailUrl(const QString &mediaId, const QString &patientId, const QString &userId) override;
    QString getRawUrl(const QString &mediaId, const QString &patientId, const QString &userId) override;
    QString getPreviewUrl(const QString &mediaId, const QString &patientId, const QString &userId) override;
    QCoro::Task<> notifyPatientOpened(QString patientId, QString userId) override;
    QCoro::Task<> notifyPatientClosed(QString userId) override;
    QCoro::Task<UserStatsModel> getUserStats(QString userId) override;

private:
    // Returns a reference, not an owner; it stays valid only while the router holds m_live and
    // m_demo.
    IApiServerRemoteDataSource &current() const;

    std::shared_ptr<AppSessionConfig> m_session;
    std::shared_ptr<IApiServerRemoteDataSource> m_live;
    std::shared_ptr<IApiServerRemoteDataSource> m_demo;
};
