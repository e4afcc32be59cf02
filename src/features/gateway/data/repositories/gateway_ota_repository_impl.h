#pragma once

#include "features/gateway/domain/repositories/i_gateway_ota_repository.h"

#include <memory>

class CloudStorageClient;
class FirestoreClient;
class IGatewayRemoteDataSource;

// Releases are read from the document database, scripts from the default storage bucket through
// the signed-in storage client, and a script goes to the gateway with the deployment's update
// token. Neither the token nor the script is ever written to a log or an error text here.
class GatewayOtaRepositoryImpl final : public IGatewayOtaRepository
{
public:
    static inline const QString releasesParent = QStringLiteral("gateway/config");
    static inline const QString releasesCollection = QStringLiteral("ota_releases");

    GatewayOtaRepositoryImpl(std::shared_ptr<FirestoreClient> firestore,
                             std::shared_ptr<CloudStorageClient> storage,
                             std::shared_ptr<IGatewayRemoteDataSource> gateway,
                             std::optional<QString> updateToken);

    QCoro::Task<std::optional<GatewayOtaReleaseEntity>> getLatestRelease() override;
    QCoro::Task<QByteArray> downloadReleaseScript(QString scriptStoragePath) override;
    QCoro::Task<> installRelease(QByteArray script) override;

private:
    std::shared_ptr<FirestoreClient> m_firestore;
    std::shared_ptr<CloudStorageClient> m_storage;
    std::shared_ptr<IGatewayRemoteDataSource> m_gateway;
    std::optional<QString> m_updateToken;
};
