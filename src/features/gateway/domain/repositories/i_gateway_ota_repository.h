#pragma once

#include "features/gateway/domain/entities/gateway_ota_release_entity.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// The gateway's software releases in the cloud, and the way a release reaches the gateway.
// Arguments are taken by value: they must outlive the caller's wait.
class IGatewayOtaRepository
{
public:
    virtual ~IGatewayOtaRepository() = default;

    // The most recently published release; none when none was ever published.
    virtual QCoro::Task<std::optional<GatewayOtaReleaseEntity>> getLatestRelease() = 0;
    // The whole release script kept at that path of the default storage bucket; an empty object
    // is a failure.
    virtual QCoro::Task<QByteArray> downloadReleaseScript(QString scriptStoragePath) = 0;
    // Sends the script to the gateway with the update token; done once the gateway accepted it.
    virtual QCoro::Task<> installRelease(QByteArray script) = 0;
};
