#pragma once

#include "features/gateway/application/gateway_ota_application_service.h"
#include "features/gateway/application/providers/gateway_heartbeat_provider.h"
#include "support/practice_sim_process.h"
#include "support/recording_log_repository.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <optional>

class CloudAuthClient;
class GatewayOtaNotifier;
class GatewayOtaRepositoryImpl;
class GatewayRemoteDataSourceImpl;

// The real peers of the gateway's software update, for one test: the practice simulator on a
// 127.x.y network of the test's own, playing the cloud (signed in with its sample account) and
// the gateway at <network>.1, which accepts scripts sent with `token`; and the client's update
// built on them the way the registry builds it, its cloud and gateway failures written to two
// recording logs.
class GatewayOtaPeers
{
public:
    // 28 printable characters, like a deployment's token.
    static inline const QString token = QStringLiteral("Tk-ota-peers-0123456789abcde");

    explicit GatewayOtaPeers(const QString &network);
    ~GatewayOtaPeers();

    // False, with the reason in errorText(), when the simulator did not start or the sign-in failed.
    bool start();
    const QString &errorText() const { return m_error; }
    PracticeSimProcess &sim() { return *m_sim; }
    const QString &gatewayAddress() const { return m_gatewayAddress; }

    std::shared_ptr<GatewayOtaRepositoryImpl> repository(std::optional<QString> updateToken = token) const;
    std::shared_ptr<GatewayOtaApplicationService>
    service(GatewayOtaApplicationService::RestartTimings timings,
            std::optional<QString> updateToken = token) const;
    // Watches the restart for at most 3 s, asking every 100 ms after 200 ms.
    static GatewayOtaApplicationService::RestartTimings quickTimings();

    // A release record for publishReleases; its script is written too when given.
    static QJsonObject
    release(const QString &latestVersion, const std::optional<QString> &minGatewayVersion,
            const std::optional<QString> &releaseNotes = std::nullopt,
            const QString &publishedAt = QStringLiteral("2025-01-10T08:00:00Z"),
            const std::optional<QString> &script = QStringLiteral("#!/bin/sh\necho update\n"));
    // Replaces every release record of the cloud.
    bool publishReleases(const QJsonArray &releases);
    // What the gateway says of itself, as POST /sim/gateway/device takes it.
    bool setGatewayDevice(const QJsonObject &device);
    bool setGatewayVersion(const QString &version);
    bool setGatewayPower(bool on);
    // How many scripts the gateway accepted so far.
    int scriptsReceived();
    // The next `times` requests of the cloud whose path starts with `pathPrefix` fail with `status`.
    bool failCloud(const QString &pathPrefix, int status, int times = 1);

    // The heartbeat the update reads the gateway's version from.
    std::shared_ptr<GatewayHeartbeatHolder> heartbeat = std::make_shared<GatewayHeartbeatHolder>();
    void setHeartbeatVersion(const std::optional<QString> &version);

    std::shared_ptr<RecordingLogRepository> cloudLog = std::make_shared<RecordingLogRepository>();
    std::shared_ptr<RecordingLogRepository> gatewayLog = std::make_shared<RecordingLogRepository>();

private:
    struct Answer
    {
        int status = 0;
        QJsonObject json;
    };
    Answer call(const QByteArray &method, const QString &url, const QJsonObject &body = {});
    std::shared_ptr<GatewayRemoteDataSourceImpl> gatewaySource() const;

    QString m_network;
    QString m_gatewayAddress;
    std::unique_ptr<PracticeSimProcess> m_sim;
    std::shared_ptr<CloudAuthClient> m_auth;
    QString m_error;
};
