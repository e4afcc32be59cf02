/*
 * Finds a practice server address in two phases: first the cached addresses, then every host of
 * the workstation's /24 networks. Each probe runs as a task that records its result into a shared
 * Round. Only an address found by the scan is written back to the preferences cache.
 */
#include "features/api_server/data/repositories/server_discovery_repository_impl.h"

#include "core/http/http_cancel_token.h"
#include "core/services/preference_store.h"
#include "features/api_server/data/i_local_network_addresses.h"
#include "features/api_server/data/server_health_probe.h"

#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <vector>

// What the probes of one phase share: who answered, how many finished, and the handles that
// stop the others once a server is found.
struct ServerDiscoveryRepositoryImpl::Round
{
    DiscoveryProgress onProgress;
    int total = 0;
    int finished = 0;
    QStringList healthy; // in order of answer
    // Filled only by the scan; the cache phase leaves it empty, so nothing there is cancelled.
    std::vector<std::shared_ptr<HttpCancelToken>> handles;
    bool stopOnFirst = false;

    void report() const
    {
        if (onProgress)
            onProgress(finished, total);
    }
};

namespace {

std::shared_ptr<HttpCancelToken> newHandle()
{
    return std::make_shared<HttpCancelToken>();
}

} // namespace

ServerDiscoveryRepositoryImpl::ServerDiscoveryRepositoryImpl(
    std::shared_ptr<PreferenceStore> preferences, std::shared_ptr<ILocalNetworkAddresses> localAddresses,
    ServerDiscoveryPacing pacing)
    : m_preferences(std::move(preferences))
    , m_localAddresses(std::move(localAddresses))
    , m_pacing(pacing)
{}

QStringList ServerDiscoveryRepositoryImpl::candidatesFor(const QStringList &ownAddresses)
{
    QStringList candidates;
    for (const QString &own : ownAddresses) {
        const QString network = own.section(QLatin1Char('.'), 0, 2);
        for (int host = 1; host <= 254; ++host)
            candidates.append(network + QLatin1Char('.') + QString::number(host));
    }
    return candidates;
}

QStringList ServerDiscoveryRepositoryImpl::readCache() const
{
    // Whatever is stored there, a damaged value only means "no cache".
    const QJsonDocument document = QJsonDocument::fromJson(m_preferences->getString(cacheKey).toUtf8());
    QStringList cached;
    for (const QJsonValue &value : document.array()) {
        // A non-string entry such as a number is kept as its text, and entries whose text is empty
        // are dropped.
        const QString text = value.isString() ? value.toString() : value.toVariant().toString();
        if (!text.isEmpty())
            cached.append(text);
    }
    return cached;
}

void ServerDiscoveryRepositoryImpl::rememberFound(const QString &address)
{
    QStringList cached = readCache();
    // Removing first makes the address appear once: a cache A, B, C with B found becomes B, A, C,
    // and past ten entries the oldest at the end fall off.
    cached.removeAll(address);
    cached.prepend(address);
    while (cached.size() > cacheLimit)
        cached.removeLast();
    m_preferences->setValue(
        cacheKey,
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(cached)).toJson(QJsonDocument::Compact)));
}

QCoro::Task<std::optional<QString>>
ServerDiscoveryRepositoryImpl::discoverServer(DiscoveryProgress onProgress)
{
    try {
        const QStringList cached = readCache();
        // A cached hit returns without rememberFound, so the cache order stays as it was.
        if (const std::optional<QString> known = co_await testCachedAddresses(cached, onProgress))
            co_return known;
        const std::optional<QString> found = co_await scanLocalNetworks(onProgress);
        if (found)
            rememberFound(*found);
        co_return found;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> ServerDiscoveryRepositoryImpl::probeInRound(ServerHealthProbe &probe, QString address,
                                                          std::shared_ptr<HttpCancelToken> cancel,
                                                          Round &round)
{
    // The round and the probe are held by reference, so both must outlive this task; each phase
    // ensures this by awaiting every task it started.
    const bool healthy = co_await probe.isHealthy(address, std::move(cancel));
    ++round.finished;
    round.report();
    if (!healthy)
        co_return;
    round.healthy.append(address);
    // The size test makes the cancelling happen only for the first healthy answer, not again for
    // later ones.
    if (round.stopOnFirst && round.healthy.size() == 1) {
        for (const auto &handle : round.handles)
            if (!handle->isCancelled())
                handle->cancel();
    }
}

QCoro::Task<std::optional<QString>>
ServerDiscoveryRepositoryImpl::testCachedAddresses(QStringList cached, DiscoveryProgress onProgress)
{
    if (cached.isEmpty())
        co_return std::nullopt;
    ServerHealthProbe probe;
    Round round;
    round.onProgress = std::move(onProgress);
    round.total = int(cached.size());
    round.report();
    // QCoro tasks start running when they are created, so all cached probes are in flight together
    // and the loop below only waits for them.
    std::vector<QCoro::Task<>> probes;
    for (const QString &address : cached)
        probes.push_back(probeInRound(probe, address, newHandle(), round));
    for (QCoro::Task<> &running : probes)
        co_await std::move(running);
    // The cache's order decides, not the order of the answers.
    for (const QString &address : cached)
        if (round.healthy.contains(address))
            co_return address;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>>
ServerDiscoveryRepositoryImpl::scanLocalNetworks(DiscoveryProgress onProgress)
{
    QStringList own;
    try {
        // A failure to list the addresses counts as having none.
        own = m_localAddresses->addresses();
    } catch (...) {
    }
    if (own.isEmpty()) {
        // With no network to scan, the search still waits noAddressPause, 1000 ms by default,
        // before giving up.
        co_await QCoro::sleepFor(m_pacing.noAddressPause);
        co_return std::nullopt;
    }
    const QStringList candidates = candidatesFor(own);
    ServerHealthProbe probe;
    Round round;
    round.onProgress = std::move(onProgress);
    round.total = int(candidates.size());
    round.stopOnFirst = true;
    round.report();

    // With the default of 20 per batch, 254 candidates make twelve full batches and one of 14,
    // with a 500 ms pause before every batch except the first.
    for (qsizetype start = 0; start < candidates.size(); start += m_pacing.batchSize) {
        if (start > 0)
            co_await QCoro::sleepFor(m_pacing.batchPause);
        std::vector<QCoro::Task<>> batch;
        for (qsizetype i = start; i < std::min(start + m_pacing.batchSize, candidates.size()); ++i) {
            round.handles.push_back(newHandle());
            batch.push_back(probeInRound(probe, candidates.at(i), round.handles.back(), round));
        }
        // Once a server answers, the others of the batch are cancelled and end at once.
        for (QCoro::Task<> &running : batch)
            co_await std::move(running);
        // A healthy answer in this batch ends the scan before the next pause, and the first
        // address to answer wins.
        if (!round.healthy.isEmpty())
            co_return round.healthy.constFirst();
    }
    co_return std::nullopt;
}
