#pragma once

#include "core/http/http_request.h"
#include "features/api_server/data/datasources/i_api_server_remote_data_source.h"

#include <QStringList>

#include <chrono>
#include <exception>
#include <memory>

class ApiServerConfig;
class DeviceIdService;
class HttpClient;
struct HttpResponse;
class ILogRepository;

// The practice server over plain HTTP on port 32768. Each operation builds its address from the
// configured server, names the workstation by its device id where the server needs it, and turns
// the server's error answers into ApiServerException; every other failure is logged with the
// operation and its ids, then passed on.
class ApiServerRemoteDataSourceImpl final : public IApiServerRemoteDataSource
{
public:
    ApiServerRemoteDataSourceImpl(std::shared_ptr<HttpClient> http, std::shared_ptr<ApiServerConfig> config,
                                  std::shared_ptr<ILogRepository> log,
                                  std::shared_ptr<DeviceIdService> deviceIds);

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

    // The MIME type sent with an uploaded file, from its extension.
    static QByteArray contentTypeForFileName(const QString &fileName);

private:
    enum class DeviceQuery
    {
        without,
        with
    };

    // B/api/users/<user>/<segments…>, every part percent-encoded as one path segment.
    template <typename... Segments>
    QUrl userUrl(const QString &userId, DeviceQuery deviceQuery, const Segments &...segments)
    {
        return userUrlFromSegments(userId, QStringList{segments...}, deviceQuery);
    }
    QUrl userUrlFromSegments(const QString &userId, const QStringList &segments, DeviceQuery deviceQuery);
    QString mediaUrl(const QString &userId, const QString &patientId, const QString &mediaId,
                     const QString &rendition) const;
    // The bytes of one rendition ("raw", "preview") of a medium; no device id on these.
    QCoro::Task<QByteArray> downloadRendition(QString rendition, QString mediaId, QString patientId,
                                              QString userId, QString failureMessage);
    HttpRequest request(HttpMethod method, QUrl url, std::chrono::milliseconds receiveTimeout) const;
    QCoro::Task<HttpResponse> send(HttpRequest request);

    // Server error answers become ApiServerException (already logged by the interceptor); any other
    // failure is written with `message` and thrown again as it was.
    [[noreturn]] void handleError(std::exception_ptr failure, const QString &message) const;
    // The status probes log nothing of their own.
    [[noreturn]] static void handleProbeError(std::exception_ptr failure);

    std::shared_ptr<HttpClient> m_http;
    std::shared_ptr<ApiServerConfig> m_config;
    std::shared_ptr<ILogRepository> m_log;
    std::shared_ptr<DeviceIdService> m_deviceIds;
};
