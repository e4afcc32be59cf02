#pragma once

#include "features/api_server/data/repositories/server_discovery_pacing.h"
#include "features/api_server/domain/repositories/i_server_discovery_repository.h"

#include <QStringList>

#include <memory>

class HttpCancelToken;
class ILocalNetworkAddresses;
class PreferenceStore;
class ServerHealthProbe;

// Tries the addresses where a server was found before, all at once; failing that, probes each
// /24 network of the workstation in batches of 20, 500 ms apart, and keeps the first healthy
// answer, cancelling the probes still running. A found address goes to the front of the cache.
class ServerDiscoveryRepositoryImpl final : public IServerDiscoveryRepository
{
public:
    static inline const QString cacheKey = QStringLiteral("server_discovery.cached_ips");
    static constexpr qsizetype cacheLimit = 10;

    ServerDiscoveryRepositoryImpl(std::shared_ptr<PreferenceStore> preferences,
                                  std::shared_ptr<ILocalNetworkAddresses> localAddresses,
                                  ServerDiscoveryPacing pacing = {});

    QCoro::Task<std::optional<QString>> discoverServer(DiscoveryProgress onProgress) override;

    // A.B.C.1 … A.B.C.254 for every address, in the order given, duplicates kept.
    static QStringList candidatesFor(const QStringList &ownAddresses);
    QStringList readCache() const;

private:
    struct Round;

    QCoro::Task<std::optional<QString>> testCachedAddresses(QStringList cached, DiscoveryProgress onProgress);
    QCoro::Task<std::optional<QString>> scanLocalNetworks(DiscoveryProgress onProgress);
    QCoro::Task<> probeInRound(ServerHealthProbe &probe, QString address,
                               std::shared_ptr<HttpCancelToken> cancel, Round &round);
    void rememberFound(const QString &address);

    std::shared_ptr<PreferenceStore> m_preferences;
    std::shared_ptr<ILocalNetworkAddresses> m_localAddresses;
    ServerDiscoveryPacing m_pacing;
};
