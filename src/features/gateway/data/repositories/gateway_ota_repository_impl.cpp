/*
 * Carries a gateway software update through three steps that the caller runs in turn. First it
 * finds the newest published release in the document database. Then it reads that release's
 * install script from cloud storage by its stored path. Last, it hands the script to the gateway
 * together with the update token given at construction.
 */
#include "features/gateway/data/repositories/gateway_ota_repository_impl.h"

#include "core/cloud/cloud_storage_client.h"
#include "core/cloud/firestore_client.h"
#include "core/utils/app_exception.h"
#include "features/gateway/data/datasources/i_gateway_remote_data_source.h"
#include "features/gateway/data/models/gateway_ota_release_model.h"

GatewayOtaRepositoryImpl::GatewayOtaRepositoryImpl(std::shared_ptr<FirestoreClient> firestore,
                                                   std::shared_ptr<CloudStorageClient> storage,
                                                   std::shared_ptr<IGatewayRemoteDataSource> gateway,
                                                   std::optional<QString> updateToken)
    : m_firestore(std::move(firestore))
    , m_storage(std::move(storage))
    , m_gateway(std::move(gateway))
    , m_updateToken(std::move(updateToken))
{}

QCoro::Task<std::optional<GatewayOtaReleaseEntity>> GatewayOtaRepositoryImpl::getLatestRelease()
{
    // Orders the releases by publishedAt and keeps a single document. With no release published,
    // the list is empty and no release is returned, rather than an error.
    const QList<FirestoreDocument> latest = co_await m_firestore->queryLatest(
        releasesParent, releasesCollection, QStringLiteral("publishedAt"), true, 1);
    if (latest.isEmpty())
        co_return std::nullopt;
    co_return GatewayOtaReleaseModel::fromFirestore(latest.first().fields).toEntity();
}

QCoro::Task<QByteArray> GatewayOtaRepositoryImpl::downloadReleaseScript(QString scriptStoragePath)
{
    QByteArray script = co_await m_storage->readObject(scriptStoragePath);
    // An empty read counts as a failed download, so the caller gets an exception rather than an
    // empty script to install.
    if (script.isEmpty())
        throw AppException(QStringLiteral("Le téléchargement du script OTA a retourné null"));
    co_return script;
}

QCoro::Task<> GatewayOtaRepositoryImpl::installRelease(QByteArray script)
{
    // The optional token is passed on unchanged, whether present or absent.
    co_await m_gateway->updateGateway(std::move(script), m_updateToken);
}
