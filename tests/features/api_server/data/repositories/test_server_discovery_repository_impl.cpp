/*
 * Tests server discovery: which IPv4 addresses count as private, the candidate list built from the
 * workstation's addresses, what answer counts as healthy, and how the cached addresses and the
 * network scan work together. Real servers come from PracticeSimProcess on 127.0.77.x and from raw
 * TCP listeners on 127.0.79.x, both on port 32768. Each repository gets its own preferences file
 * and the pacing {20, 10ms, 50ms}, and its own addresses are passed in, so each scan stays on
 * known loopback ranges.
 */
#include "core/http/http_response.h"
#include "core/services/preference_store.h"
#include "features/api_server/data/local_network_addresses.h"
#include "features/api_server/data/private_ipv4_address.h"
#include "features/api_server/data/repositories/server_discovery_repository_impl.h"
#include "features/api_server/data/server_health_probe.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_sim_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

using namespace std::chrono_literals;

namespace {

// Port 32768 on many loopback addresses at once: each listener either never answers (and counts
// how many of its connections are open together) or answers as a healthy server.
class NetworkOfListeners
{
public:
    // open is the number of connections open right now, and mostOpenAtOnce is its peak; contacted
    // lists every accepted connection's listener address in order.
    int open = 0;
    int mostOpenAtOnce = 0;
    QStringList contacted;

    void listen(const QString &address, bool healthy)
    {
        auto server = std::make_unique<QTcpServer>();
        // A listener whose address cannot be bound is skipped without error.
        if (!server->listen(QHostAddress(address), 32768))
            return;
        QTcpServer *raw = server.get();
        // Drains every pending connection, since one signal can stand for several.
        QObject::connect(raw, &QTcpServer::newConnection, raw, [this, raw, address, healthy] {
            while (QTcpSocket *socket = raw->nextPendingConnection()) {
                contacted.append(address);
                mostOpenAtOnce = std::max(mostOpenAtOnce, ++open);
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    --open;
                    socket->deleteLater();
                });
                // An unhealthy listener never reads or answers, so its probe stays open until the
                // client gives up.
                if (healthy)
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                        socket->readAll();
                        // Content-Length 15 is the byte count of {"status":"ok"}.
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 15\r\n"
                                      "Connection: close\r\n\r\n{\"status\":\"ok\"}");
                        socket->disconnectFromHost();
                    });
            }
        });
        // The vector keeps each server alive as long as this object.
        m_servers.push_back(std::move(server));
    }

private:
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
};

// Only status and body are set, which is all the health check reads in these cases.
HttpResponse answer(int status, const QByteArray &body)
{
    HttpResponse response;
    response.statusCode = status;
    response.body = body;
    return response;
}

} // namespace

class TestServerDiscoveryRepositoryImpl : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    int m_files = 0;

    // A new numbered file per call, so no test sees another's cache; entries are stored as one
    // JSON array string under cacheKey.
    std::shared_ptr<PreferenceStore> freshPreferences(const QStringList &cached = {})
    {
        auto store =
            PreferenceStore::openFile(m_folder.filePath(QStringLiteral("prefs%1.ini").arg(++m_files)));
        if (!cached.isEmpty())
            store->setValue(ServerDiscoveryRepositoryImpl::cacheKey,
                            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(cached)).toJson()));
        return store;
    }

    // 20 is the in-flight limit the scan test checks against.
    static ServerDiscoveryRepositoryImpl repository(std::shared_ptr<PreferenceStore> preferences,
                                                    const QStringList &ownAddresses)
    {
        return ServerDiscoveryRepositoryImpl(std::move(preferences),
                                             std::make_shared<LocalNetworkAddresses>(ownAddresses),
                                             ServerDiscoveryPacing{20, 10ms, 50ms});
    }

private Q_SLOTS:
    // 172.16 to 172.31 is the private block, so the rows test its edges. Loopback, link-local,
    // IPv6 and a three-part address are all not private.
    void privateAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("10/8") << "10.0.0.5" << true;
        QTest::newRow("172.15 below the range") << "172.15.0.1" << false;
        QTest::newRow("172.16 first of the range") << "172.16.0.1" << true;
        QTest::newRow("172.31 last of the range") << "172.31.255.254" << true;
        QTest::newRow("172.32 above the range") << "172.32.0.1" << false;
        QTest::newRow("192.168/16") << "192.168.1.20" << true;
        QTest::newRow("public") << "8.8.8.8" << false;
        QTest::newRow("link-local") << "169.254.10.2" << false;
        QTest::newRow("loopback") << "127.0.0.1" << false;
        QTest::newRow("IPv6") << "fe80::1" << false;
        QTest::newRow("three parts") << "10.0.1" << false;
    }

    void privateAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, isPrivate);
        QCOMPARE(PrivateIpv4Address::isPrivate(address), isPrivate);
    }

    // Each own address expands to hosts .1 to .254 of its /24, in input order. Two addresses give
    // 2 × 254 = 508 candidates: index 253 is the last of the first block and index 254 is the
    // first of the second.
    void candidatesFollowTheWorkstationAddressesInOrder()
    {
        const QStringList candidates = ServerDiscoveryRepositoryImpl::candidatesFor(
            {QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5")});
        QCOMPARE(candidates.size(), 508);
        QCOMPARE(candidates.first(), QStringLiteral("192.168.1.1"));
        QCOMPARE(candidates.at(253), QStringLiteral("192.168.1.254"));
        QCOMPARE(candidates.at(254), QStringLiteral("10.0.0.1"));
        QCOMPARE(candidates.last(), QStringLiteral("10.0.0.254"));
    }

    // A JSON body with status ok passes even with a blank after the colon. Text that is not JSON
    // passes only if it contains "status":"ok" exactly, and any status other than 200 fails.
    void healthyAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("healthy");
        QTest::newRow("JSON ok") << 200 << QByteArray(R"({"status": "ok"})") << true;
        QTest::newRow("text containing the status")
            << 200 << QByteArray(R"(server "status":"ok" ready)") << true;
        QTest::newRow("text with blanks") << 200 << QByteArray(R"(server "status": "ok")") << false;
        QTest::newRow("starting") << 200 << QByteArray(R"({"status":"starting"})") << false;
        QTest::newRow("503") << 503 << QByteArray(R"({"status":"ok"})") << false;
        QTest::newRow("empty") << 200 << QByteArray() << false;
    }

    void healthyAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, healthy);
        QCOMPARE(ServerHealthProbe::isHealthyAnswer(answer(status, body)), healthy);
    }

    // The dead cached address is tried before the live one, and a hit from the cache leaves the
    // cache order as it was. Progress runs from 0 of 2 up to 2 of 2.
    void cachedAddressesAreTriedFirstAndKeepTheirOrder()
    {
        PracticeSimProcess sim(PracticeSimProcess::Seed::empty, QStringLiteral("127.0.77"));
        QVERIFY2(sim.isRunning(), qPrintable(sim.errorText()));
        const QStringList cached{QStringLiteral("127.0.76.253"), sim.address()};
        const auto preferences = freshPreferences(cached);
        auto discovery = repository(preferences, {}); // no network to scan: only the cache can answer

        QList<std::pair<int, int>> progress;
        const auto found = awaitTask(discovery.discoverServer([&progress](int done, int total) {
            progress.append({done, total});
        }));
        QVERIFY(found.succeeded());
        QCOMPARE(*found.value, std::optional(sim.address()));
        QCOMPARE(discovery.readCache(), cached);
        QCOMPARE(progress.first(), std::make_pair(0, 2));
        QCOMPARE(progress.last(), std::make_pair(2, 2));
    }

    void deadCacheFallsBackToAScanThatMovesTheFoundAddressFirst()
    {
        PracticeSimProcess sim(PracticeSimProcess::Seed::empty, QStringLiteral("127.0.77"));
        QVERIFY2(sim.isRunning(), qPrintable(sim.errorText()));
        QStringList dead;
        for (int i = 1; i <= 10; ++i)
            dead.append(QStringLiteral("127.0.78.%1").arg(i));
        const auto preferences = freshPreferences(dead);
        auto discovery = repository(preferences, {QStringLiteral("127.0.77.9")});

        const auto found = awaitTask(discovery.discoverServer({}), 60s);
        QVERIFY(found.succeeded());
        QCOMPARE(*found.value, std::optional(sim.address()));
        const QStringList cache = discovery.readCache();
        QCOMPARE(cache.size(), 10);
        QCOMPARE(cache.first(), sim.address());
        QCOMPARE(cache.mid(1), dead.mid(0, 9));
    }

    // Listeners on .1 to .60 where only .27 is healthy; concurrent probes must stay at 20 or
    // fewer, and at least 10 must be open at once.
    void scanKeepsAtMostTwentyProbesInFlightAndStopsAtTheFirstHealthyAnswer()
    {
        NetworkOfListeners network;
        for (int host = 1; host <= 40; ++host)
            network.listen(QStringLiteral("127.0.79.%1").arg(host), host == 27);
        for (int host = 41; host <= 60; ++host)
            network.listen(QStringLiteral("127.0.79.%1").arg(host), false);
        auto discovery = repository(freshPreferences(), {QStringLiteral("127.0.79.200")});

        const auto found = awaitTask(discovery.discoverServer({}), 30s);
        QVERIFY(found.succeeded());
        QCOMPARE(*found.value, std::optional(QStringLiteral("127.0.79.27")));
        QVERIFY2(network.mostOpenAtOnce <= 20, qPrintable(QString::number(network.mostOpenAtOnce)));
        QVERIFY(network.mostOpenAtOnce >= 10);
        // The third batch never started.
        for (const QString &address : network.contacted)
            QVERIFY2(address.section(QLatin1Char('.'), 3).toInt() <= 40, qPrintable(address));
        // With an empty cache at the start, only the found address is stored.
        QCOMPARE(discovery.readCache(), QStringList{QStringLiteral("127.0.79.27")});
    }

    // No cache and no own addresses still succeeds, with an empty optional, and writes nothing to
    // the cache.
    void noNetworkAndNoCacheFindsNothing()
    {
        auto discovery = repository(freshPreferences(), {});
        const auto found = awaitTask(discovery.discoverServer({}));
        QVERIFY(found.succeeded());
        QVERIFY(!found.value->has_value());
        QVERIFY(discovery.readCache().isEmpty());
    }

    // Text that is not JSON reads as an empty cache. In an array, the empty string is dropped and
    // the number 5 is read as the string "5".
    void damagedCacheCountsAsEmpty()
    {
        const auto preferences = freshPreferences();
        preferences->setValue(ServerDiscoveryRepositoryImpl::cacheKey, QStringLiteral("{not json"));
        QVERIFY(repository(preferences, {}).readCache().isEmpty());
        preferences->setValue(ServerDiscoveryRepositoryImpl::cacheKey,
                              QStringLiteral(R"(["", "127.0.0.9", 5])"));
        QCOMPARE(repository(preferences, {}).readCache(),
                 (QStringList{QStringLiteral("127.0.0.9"), QStringLiteral("5")}));
    }
};

VELTARO_TEST_MAIN(TestServerDiscoveryRepositoryImpl)
#include "test_server_discovery_repository_impl.moc"
