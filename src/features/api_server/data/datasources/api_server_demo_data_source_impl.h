#pragma once

#include "features/api_server/data/datasources/api_server_demo_seed.h"
#include "features/api_server/data/datasources/i_api_server_remote_data_source.h"
#include "features/api_server/domain/repositories/i_demo_sample.h"

#include <QHash>

#include <functional>

// The practice server of the demo, in memory: the sample patients and pictures, changed by the
// visitor and forgotten when the demo is entered again. Every answer is ready at once; user ids
// are ignored. Unknown patients and media fail as the server would, with ApiServerException
// "NOT_FOUND" and status 404.
class ApiServerDemoDataSourceImpl final : public IApiServerRemoteDataSource, public IDemoSample
{
public:
    using SeedBuilder = std::function<ApiServerDemoSeed()>;

    static inline const QString urlPrefix = QStringLiteral("demo://media/");

    // `seed` builds the sample at each resetToSeed; by default today's sample from the bundled pictures.
    explicit ApiServerDemoDataSourceImpl(SeedBuilder seed = {});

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
    QString getThumbnailUrl(const QString &mediaId, const QString &patientId, const QString &userId) override;
    QString getRawUrl(const QString &mediaId, const QString &patientId, const QString &userId) override;
    QString getPreviewUrl(const QString &mediaId, const QString &patientId, const QString &userId) override;
    QCoro::Task<> notifyPatientOpened(QString patientId, QString userId) override;
    QCoro::Task<> notifyPatientClosed(QString userId) override;
    QCoro::Task<UserStatsModel> getUserStats(QString userId) override;

    // Replaces everything by a fresh sample; fails (changing nothing) when the sample cannot be built.
    QCoro::Task<> resetToSeed() override;

    // The stored bytes behind a "demo://media/<encoded media id>/<rendition>" address, for the
    // picture loading. Throws ApiServerException "NOT_FOUND" for any other address or a medium
    // that is gone.
    QByteArray bytesForUrl(const QString &url) const;

private:
    // The synchronous work of the operations: their coroutines only hand the result over.
    void replaceWithSeed();
    PatientModel addPatient(const QString &firstName, const QString &lastName);
    PatientModel renamePatient(const QString &firstName, const QString &lastName, const QString &patientId);
    void removePatient(const QString &patientId);
    QList<MediaModel> mediaOf(const QString &patientId) const;
    MediaModel addMedia(const QByteArray &bytes, const QString &fileName, const QString &patientId);
    MediaModel replaceMediaBytes(const QByteArray &bytes, const QString &mediaId, const QString &patientId);
    void removeMedia(const QString &mediaId, const QString &patientId);
    QByteArray storedBytes(const QString &mediaId, const QString &patientId) const;
    UserStatsModel stats() const;

    // Position of the patient in the list; throws "Demo patient not found".
    qsizetype requirePatient(const QString &patientId) const;
    // Position of the medium in the patient's list (after the patient check); throws "Demo media not found".
    qsizetype requireMedia(const QString &mediaId, const QString &patientId) const;
    // Gives the patient a new "lastModifiedDate", in place.
    void touchPatient(const QString &patientId);
    // Microseconds since 1970, one more than the last one handed out when the clock has not moved on.
    QString nextIdStamp();

    SeedBuilder m_seed;
    QList<PatientModel> m_patients;
    QHash<QString, QList<MediaModel>> m_mediaByPatient;
    QHash<QString, QByteArray> m_bytesByMediaId;
    qint64 m_lastIdStamp = 0;
};
