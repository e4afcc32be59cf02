/*
 * Builds a gateway software update on the practice simulator's real cloud and gateway. start must
 * run first: it launches the simulator and signs in, and every builder then reads m_sim and
 * m_auth. repository and service put together fresh clients on each call, sharing one sign-in and
 * logging to the two recording logs. The remaining methods drive the simulator through its control
 * endpoints, all through call, which waits for the reply synchronously.
 */
#include "support/gateway_ota_peers.h"

#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_storage_client.h"
#include "core/cloud/firestore_client.h"
#include "core/di/http_client_builders.h"
#include "core/di/service_locator.h"
#include "core/log/log_names.h"
#include "core/services/in_memory_secure_store.h"
#include "features/gateway/application/gateway_session_host_service.h"
#include "features/gateway/data/datasources/gateway_remote_data_source_impl.h"
#include "features/gateway/data/repositories/gateway_ota_repository_impl.h"
#include "features/gateway/data/repositories/gateway_repository_impl.h"
#include "features/gateway/domain/usecases/get_gateway_info_use_case.h"
#include "support/await_task.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// Used both as the transfer timeout of each request and as call's own deadline for the reply.
constexpr int kControlWaitMs = 6000;
} // namespace

GatewayOtaPeers::GatewayOtaPeers(const QString &network)
    : m_network(network)
    , m_gatewayAddress(network + QStringLiteral(".1"))
{}

GatewayOtaPeers::~GatewayOtaPeers() = default;

bool GatewayOtaPeers::start()
{
    // The simulator gets the gateway's address and the shared token, so the gateway accepts only
    // scripts sent with that token.
    m_sim = std::make_unique<PracticeSimProcess>(
        PracticeSimProcess::Seed::sample, m_network,
        QStringList{QStringLiteral("--gateway"), m_gatewayAddress, QStringLiteral("--gateway-token"), token});
    if (!m_sim->isRunning()) {
        m_error = m_sim->errorText();
        return false;
    }
    m_auth = std::make_shared<CloudAuthClient>(buildCloudHttpClient(cloudLog), m_sim->cloudConfig(),
                                               std::make_shared<InMemorySecureStore>());
    if (!awaitTask(m_auth->signInWithEmailAndPassword(PracticeSimProcess::sampleUserId,
                                                      PracticeSimProcess::sampleAccountPassword))
             .succeeded()) {
        m_error = QStringLiteral("the sample account could not sign in");
        return false;
    }
    return true;
}

// A throwaway locator holding only gatewayLog, under the gateway log's name, is what
// buildGatewayHttpClient reads its logger from. Each call builds a new data source.
std::shared_ptr<GatewayRemoteDataSourceImpl> GatewayOtaPeers::gatewaySource() const
{
    // The gateway's client as the registry builds it, logging to this test's gateway log.
    ServiceLocator locator;
    locator.registerSingleton<ILogRepository>(gatewayLog, LogNames::gatewayLog);
    return std::make_shared<GatewayRemoteDataSourceImpl>(
        buildGatewayHttpClient(locator), std::make_shared<GatewaySessionHostService>(m_gatewayAddress));
}

std::shared_ptr<GatewayOtaRepositoryImpl>
GatewayOtaPeers::repository(std::optional<QString> updateToken) const
{
    // The Firestore and storage clients each get their own HTTP client but share the one signed-in
    // m_auth.
    return std::make_shared<GatewayOtaRepositoryImpl>(
        std::make_shared<FirestoreClient>(buildCloudHttpClient(cloudLog), m_sim->cloudConfig(), m_auth),
        std::make_shared<CloudStorageClient>(buildCloudHttpClient(cloudLog), m_sim->cloudConfig(), m_auth),
        gatewaySource(), std::move(updateToken));
}

std::shared_ptr<GatewayOtaApplicationService>
GatewayOtaPeers::service(GatewayOtaApplicationService::RestartTimings timings,
                         std::optional<QString> updateToken) const
{
    // The info use case gets a second data source of its own, separate from the repository's.
    return std::make_shared<GatewayOtaApplicationService>(
        repository(std::move(updateToken)),
        std::make_shared<GetGatewayInfoUseCase>(std::make_shared<GatewayRepositoryImpl>(gatewaySource())),
        timings);
}

GatewayOtaApplicationService::RestartTimings GatewayOtaPeers::quickTimings()
{
    using std::chrono::milliseconds;
    return {
        .firstWait = milliseconds(200), .deadline = milliseconds(3000), .pollInterval = milliseconds(100)};
}

QJsonObject GatewayOtaPeers::release(const QString &latestVersion,
                                     const std::optional<QString> &minGatewayVersion,
                                     const std::optional<QString> &releaseNotes, const QString &publishedAt,
                                     const std::optional<QString> &script)
{
    const auto textOrNull = [](const std::optional<QString> &text) {
        return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
    };
    // The id doubles as the version, and the script path follows from it: "1.2.0" gives
    // "gateway/ota/1.2.0/update.sh". Absent release notes are written as null.
    QJsonObject record{
        {QStringLiteral("id"), latestVersion},
        {QStringLiteral("latestVersion"), latestVersion},
        {QStringLiteral("scriptStoragePath"), QStringLiteral("gateway/ota/%1/update.sh").arg(latestVersion)},
        {QStringLiteral("publishedAt"), publishedAt},
        {QStringLiteral("releaseNotes"), textOrNull(releaseNotes)},
    };
    // An absent minimum is left out of the record rather than written as null.
    if (minGatewayVersion)
        record.insert(QStringLiteral("minGatewayVersion"), *minGatewayVersion);
    // A nullopt script leaves the record with a storage path but no script.
    if (script)
        record.insert(QStringLiteral("script"), *script);
    return record;
}

bool GatewayOtaPeers::publishReleases(const QJsonArray &releases)
{
    // Counts as done only on 200; any other status, or no reply within kControlWaitMs (status 0),
    // gives false.
    return call("POST", m_sim->cloudBaseUrl() + QStringLiteral("/sim/cloud/ota-releases"),
                {{QStringLiteral("releases"), releases}})
               .status == 200;
}

bool GatewayOtaPeers::setGatewayDevice(const QJsonObject &device)
{
    return m_sim->control(QStringLiteral("/sim/gateway/device"), device);
}

bool GatewayOtaPeers::setGatewayVersion(const QString &version)
{
    return setGatewayDevice({{QStringLiteral("version"), version}});
}

bool GatewayOtaPeers::setGatewayPower(bool on)
{
    return m_sim->control(QStringLiteral("/sim/gateway/power"), {{QStringLiteral("on"), on}});
}

int GatewayOtaPeers::scriptsReceived()
{
    // The gateway's state is read on port 32768 at the simulator's address, not through the
    // cloud's base URL.
    const Answer state =
        call("GET", QStringLiteral("http://%1:32768/sim/gateway/state").arg(m_sim->address()));
    // Gives -1 when the request failed or the reply has no updates.received number.
    return state.json[u"updates"][u"received"].toInt(-1);
}

bool GatewayOtaPeers::failCloud(const QString &pathPrefix, int status, int times)
{
    // The simulator acknowledges with 204, so only that status counts as success.
    return call("POST", m_sim->cloudBaseUrl() + QStringLiteral("/sim/fail"),
                {{QStringLiteral("pathPrefix"), pathPrefix},
                 {QStringLiteral("status"), status},
                 {QStringLiteral("times"), times}})
               .status == 204;
}

void GatewayOtaPeers::setHeartbeatVersion(const std::optional<QString> &version)
{
    // The node's version may be nullopt, which leaves the heartbeat without one; the timestamp is
    // the current time.
    heartbeat->set(GatewayHeartbeatStatus{
        GatewayInfoEntity(GatewayNodeEntity(QStringLiteral("BOX-SIM-01"), version, 87), std::nullopt),
        QDateTime::currentDateTime()});
}

GatewayOtaPeers::Answer GatewayOtaPeers::call(const QByteArray &method, const QString &url,
                                              const QJsonObject &body)
{
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(kControlWaitMs);
    // GET requests go out with no body; every other method sends the JSON compacted.
    const QByteArray bytes =
        method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply *const reply = network.sendCustomRequest(request, method, bytes);
    const QDeadlineTimer deadline(kControlWaitMs);
    // The events are processed in slices of up to 20 ms, so the reply can finish on this thread
    // without a nested event loop.
    while (!reply->isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Answer answer;
    // When the reply did not finish in time, the answer keeps status 0 and an empty object, which
    // every caller reads as failure.
    if (reply->isFinished()) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.json = QJsonDocument::fromJson(reply->readAll()).object();
    }
    reply->deleteLater();
    return answer;
}
