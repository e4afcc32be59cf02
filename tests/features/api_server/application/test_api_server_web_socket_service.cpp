/*
 * Exercises ApiServerWebSocketService against a loopback WebSocket peer on local addresses. The
 * Channel fixture gives each service its own session mode, server config, current user and
 * recording log. It resolves the user id through GetCurrentIdUseCase with no forced id and no
 * cloud account, so the id set on the current user service is the one the service sends. The tests
 * cover opening with a percent-encoded user id, pings and pongs, suppression of repeated events by
 * event id, and bad messages that are logged without closing the channel. They also cover timeout,
 * refusal, the server closing the socket, and a superseded attempt.
 */
#include "core/config/app_session_config.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/auth/domain/get_forced_user_id_use_case.h"
#include "features/auth/domain/i_auth_repository.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_web_socket_peer.h"
#include "support/recording_log_repository.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// No cloud account: the user id comes from the current user service alone.
class NoCloudAccount final : public IAuthRepository
{
public:
    // Every member does nothing or returns empty, so no account id exists and the id comes from
    // the current user service.
    QCoro::Task<> login(QString, QString) override { co_return; }
    QCoro::Task<bool> loginWithSavedToken() override { co_return false; }
    QCoro::Task<> logout() override { co_return; }
    std::optional<QString> getCurrentUserUid() const override { return std::nullopt; }
    std::optional<QString> getCurrentUserEmail() const override { return std::nullopt; }
};

struct Channel
{
    std::shared_ptr<AppSessionConfig> mode = std::make_shared<AppSessionConfig>();
    std::shared_ptr<ApiServerConfig> server = std::make_shared<ApiServerConfig>();
    std::shared_ptr<CurrentUserService> user = std::make_shared<CurrentUserService>();
    std::shared_ptr<RecordingLogRepository> log = std::make_shared<RecordingLogRepository>();
    ApiServerWebSocketService service{
        server, mode,
        std::make_shared<GetCurrentIdUseCase>(mode, std::make_shared<GetForcedUserIdUseCase>(false, nullptr),
                                              user, std::make_shared<NoCloudAccount>()),
        log};

    // The default id contains a space so that its encoding in the query can be checked. An empty
    // QString stands for a signed-out user.
    explicit Channel(const QString &userId = u"a b"_s) { user->setCurrentUserId(userId); }

    void connectTo(const QString &address)
    {
        server->setServerIp(address);
        // Blocks for at most five seconds until the connect task finishes, whatever its outcome.
        awaitTask(service.connect(), std::chrono::seconds(5));
    }

    // Counts only log entries whose message is exactly the parse-error text.
    int parseFailures() const
    {
        return int(std::count_if(log->entries.cbegin(), log->entries.cend(), [](const auto &entry) {
            return entry.message == u"ApiServerWebSocketService: Error parsing message"_s;
        }));
    }
};

// Builds a compact JSON event for user "a b" and media "photo.jpg". The eventId key is left out
// when no id is given.
QString eventText(const QString &type, const std::optional<QString> &eventId)
{
    QJsonObject json{{u"type"_s, type}, {u"userId"_s, u"a b"_s}, {u"mediaId"_s, u"photo.jpg"_s}};
    if (eventId)
        json.insert(u"eventId"_s, *eventId);
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

} // namespace

class TestApiServerWebSocketService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensForTheEncodedUserAndPublishesPongsAndEventsOnce()
    {
        LoopbackWebSocketPeer peer(u"127.0.53"_s);
        QVERIFY(peer.isListening());
        Channel channel;
        QSignalSpy events(&channel.service, &ApiServerWebSocketService::eventReceived);
        QSignalSpy pongs(&channel.service, &ApiServerWebSocketService::pongReceived);

        channel.connectTo(peer.address());
        QVERIFY2(channel.service.state().isConnected(), qPrintable(channel.service.state().toString()));
        QVERIFY(channel.service.state().connectedAt());
        QCOMPARE(channel.service.channelTarget(),
                 std::optional(ApiServerWebSocketService::ChannelTarget{peer.address(), u"a b"_s}));
        QTRY_COMPARE(peer.requestUrls().size(), 1);
        QCOMPARE(peer.requestUrls().first().path(), u"/api/ws"_s);
        // The fully encoded form shows the space in the user id as %20.
        QCOMPARE(peer.requestUrls().first().query(QUrl::FullyEncoded), u"userId=a%20b"_s);

        channel.service.sendPing();
        QTRY_COMPARE(peer.received(), QStringList{u"{\"type\":\"ping\"}"_s});

        peer.sendText(u"{\"type\":\"pong\",\"at\":1}"_s);
        QTRY_COMPARE(pongs.size(), 1);
        peer.sendText(eventText(u"media_deleted"_s, u"evt-1"_s));
        // The repeated evt-1 is expected to be dropped, while both events without an id are
        // published. With evt-3 that makes four events, and the binary frame is not taken as a
        // pong.
        peer.sendText(eventText(u"media_deleted"_s, u"evt-1"_s));
        peer.sendText(eventText(u"media_deleted"_s, std::nullopt));
        peer.sendText(eventText(u"media_deleted"_s, std::nullopt));
        peer.sendBinary(QByteArrayLiteral("{\"type\":\"pong\"}"));
        // Neither of these closes the channel; each is logged and dropped.
        peer.sendText(u"not json"_s);
        peer.sendText(eventText(u"Patient_created"_s, u"evt-2"_s));
        peer.sendText(eventText(u"media_deleted"_s, u"evt-3"_s));
        QTRY_COMPARE(events.size(), 4);
        // A short extra wait after reaching four would catch a late fifth event.
        QTest::qWait(100);
        QCOMPARE(events.size(), 4);
        QCOMPARE(pongs.size(), 1);
        QCOMPARE(channel.parseFailures(), 2);
        const auto last = events.last().first().value<WebSocketEventEntity>();
        QCOMPARE(last.eventId, std::optional(u"evt-3"_s));
        QVERIFY(channel.service.state().isConnected());
    }

    void failedAttemptsEndInTheErrorState()
    {
        Channel channel;
        // On a fresh config with no address set, connecting is expected to leave the state
        // disconnected rather than in error.
        awaitTask(channel.service.connect());
        QCOMPARE(channel.service.state(), WebSocketConnectionState::disconnected());

        LoopbackWebSocketPeer silent(u"127.0.53"_s, LoopbackWebSocketPeer::Mode::silent);
        QVERIFY(silent.isListening());
        QElapsedTimer clock;
        clock.start();
        channel.connectTo(silent.address());
        QCOMPARE(channel.service.state().kind(), WebSocketConnectionState::Kind::error);
        QVERIFY2(channel.service.state().message().contains(u"WebSocket connection timeout"_s),
                 qPrintable(channel.service.state().message()));
        // The silent peer never completes the handshake. The elapsed time shows the attempt waited
        // about two seconds before giving up, and 1900 ms allows for timer slack.
        QVERIFY(clock.elapsed() >= 1900);
        QCOMPARE(channel.service.channelTarget(), std::nullopt);

        // Nothing listens on this address: refused at once.
        channel.connectTo(u"127.0.53.251"_s);
        QCOMPARE(channel.service.state().kind(), WebSocketConnectionState::Kind::error);

        // A signed-out user with an empty id fails even against a listening peer and gets no
        // channel target.
        Channel signedOut{QString()};
        signedOut.connectTo(silent.address());
        QCOMPARE(signedOut.service.state().kind(), WebSocketConnectionState::Kind::error);
        QCOMPARE(signedOut.service.channelTarget(), std::nullopt);
    }

    void theServersEndLeavesItDisconnectedWithTheLastConnection()
    {
        LoopbackWebSocketPeer peer(u"127.0.53"_s);
        QVERIFY(peer.isListening());
        Channel channel;
        channel.connectTo(peer.address());
        const std::optional<QDateTime> connectedAt = channel.service.state().connectedAt();
        QVERIFY(connectedAt);

        peer.closeAll();
        // The disconnected state keeps the time of the last successful connection.
        QTRY_COMPARE(channel.service.state(), WebSocketConnectionState::disconnected(connectedAt));
        QCOMPARE(channel.service.channelTarget(), std::nullopt);
    }

    // An attempt replaced by another must not end the channel that replaced it.
    void aSupersededAttemptLeavesTheNewChannelAlone()
    {
        LoopbackWebSocketPeer silent(u"127.0.53"_s, LoopbackWebSocketPeer::Mode::silent);
        LoopbackWebSocketPeer peer(u"127.0.53"_s);
        QVERIFY(silent.isListening() && peer.isListening());
        Channel channel;
        channel.server->setServerIp(silent.address());
        // The task is kept unfinished on purpose, and the silent peer holds it in the connecting
        // state.
        auto hanging = channel.service.connect();
        QCOMPARE(channel.service.state(), WebSocketConnectionState::connecting());

        channel.service.disconnect();
        channel.connectTo(peer.address());
        QVERIFY(channel.service.state().isConnected());
        // The first attempt's two seconds run out meanwhile.
        QTest::qWait(2300);
        QVERIFY2(channel.service.state().isConnected(), qPrintable(channel.service.state().toString()));
        QCOMPARE(channel.service.channelTarget()->serverIp, peer.address());
        // Only the replacing channel is open on the answering peer.
        QCOMPARE(peer.openChannels(), 1);
    }
};

VELTARO_TEST_MAIN(TestApiServerWebSocketService)
#include "test_api_server_web_socket_service.moc"
