#pragma once

#include "features/api_server/domain/models/media_model.h"
#include "features/api_server/domain/models/patient_model.h"
#include "features/api_server/domain/models/status_model.h"
#include "features/api_server/domain/models/user_stats_model.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

// The nineteen operations of the practice server, shared by the data sources (live, demo and the
// router between them) and the repository the use cases call. Every operation but the status
// probes names the practice account by its user id, always the last argument. Arguments are
// taken by value: they must outlive the caller's wait.
class ApiServerOperations
{
public:
    virtual ~ApiServerOperations() = default;

    virtual QCoro::Task<> initUser(QString userId) = 0;
    virtual QCoro::Task<StatusModel> getStatus() = 0;
    virtual QCoro::Task<StatusModel> getStatusWithIp(QString ip) = 0;

    virtual QCoro::Task<QList<PatientModel>> getPatients(QString userId) = 0;
    virtual QCoro::Task<PatientModel> createPatient(QString firstName, QString lastName, QString userId) = 0;
    virtual QCoro::Task<PatientModel> updatePatient(QString firstName, QString lastName, QString patientId,
                                                    QString userId) = 0;
    virtual QCoro::Task<> deletePatient(QString patientId, QString userId) = 0;

    virtual QCoro::Task<QList<MediaModel>> getMedias(QString patientId, QString userId) = 0;
    virtual QCoro::Task<MediaModel> uploadMedia(QByteArray bytes, QString fileName, QString patientId,
                                                QString userId) = 0;
    virtual QCoro::Task<MediaModel> uploadEditedMedia(QByteArray bytes, QString mediaId, QString patientId,
                                                      QString userId) = 0;
    virtual QCoro::Task<> deleteMedia(QString mediaId, QString patientId, QString userId) = 0;
    virtual QCoro::Task<QByteArray> getRaw(QString mediaId, QString patientId, QString userId) = 0;
    virtual QCoro::Task<QByteArray> getPreview(QString mediaId, QString patientId, QString userId) = 0;

    // Addresses for the image cache; no request is made.
    virtual QString getThumbnailUrl(const QString &mediaId, const QString &patientId,
                                    const QString &userId) = 0;
    virtual QString getRawUrl(const QString &mediaId, const QString &patientId, const QString &userId) = 0;
    virtual QString getPreviewUrl(const QString &mediaId, const QString &patientId,
                                  const QString &userId) = 0;

    virtual QCoro::Task<> notifyPatientOpened(QString patientId, QString userId) = 0;
    virtual QCoro::Task<> notifyPatientClosed(QString userId) = 0;
    virtual QCoro::Task<UserStatsModel> getUserStats(QString userId) = 0;
};
