/*
 * Tests how WebSocketEventDeduplicator remembers event ids: isDuplicate(id, now) both records an
 * id and reports whether it was already seen, forgetting ids by age and, beyond capacity, evicting
 * the oldest one. Every call passes an explicit time, so no real clock is involved. The last slot
 * checks the text forms of WebSocketConnectionState.
 */
#include "features/api_server/domain/entities/web_socket_connection_state.h"
#include "features/api_server/domain/web_socket_event_deduplicator.h"
#include "support/isolated_user_folders.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// All times are offsets from this fixed instant, which keeps the expiry checks exact.
const QDateTime start(QDate(2026, 3, 2), QTime(9, 0));
}

class TestWebSocketEventDeduplicator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void anIdIsDroppedForFiveMinutesThenAcceptedAgain()
    {
        WebSocketEventDeduplicator seen;
        const std::optional<QString> id = QStringLiteral("evt-1");
        QVERIFY(!seen.isDuplicate(id, start));
        // At exactly 300 s the id is still a duplicate, so the window includes its end.
        QVERIFY(seen.isDuplicate(id, start.addSecs(300)));
        // Forgotten once its first sighting is more than 300 s old; remembered again from then.
        QVERIFY(!seen.isDuplicate(id, start.addMSecs(300'001)));
        QVERIFY(seen.isDuplicate(id, start.addSecs(301)));
    }

    void eventsWithoutAnIdAreNeverDuplicates()
    {
        WebSocketEventDeduplicator seen;
        // Neither nullopt nor an empty string is ever stored, so repeating either one never
        // reports a duplicate and the size stays 0.
        for (const std::optional<QString> &id : {std::optional<QString>(), std::optional(QString())}) {
            QVERIFY(!seen.isDuplicate(id, start));
            QVERIFY(!seen.isDuplicate(id, start));
        }
        QCOMPARE(seen.size(), 0u);
    }

    void theOldestIdMakesRoomPastFiveHundred()
    {
        WebSocketEventDeduplicator seen;
        // 501 distinct ids go in (0 to 500), so the first one inserted is evicted once capacity is
        // reached.
        for (int i = 0; i <= 500; ++i)
            QVERIFY(!seen.isDuplicate(QStringLiteral("evt-%1").arg(i), start));
        QCOMPARE(seen.size(), WebSocketEventDeduplicator::capacity);
        QVERIFY(seen.isDuplicate(QStringLiteral("evt-500"), start));
        QVERIFY(seen.isDuplicate(QStringLiteral("evt-1"), start));
        // The evt-1 and evt-500 checks run first because this call re-records evt-0 and could then
        // evict evt-1.
        QVERIFY(!seen.isDuplicate(QStringLiteral("evt-0"), start));
    }

    // toString uses a dotted factory-style form with an ISO timestamp to the millisecond, or null
    // when there is none; shortText for the error state includes the message.
    void connectionStatesHaveTheirTextForms()
    {
        const struct
        {
            WebSocketConnectionState state;
            QString text;
            QString shortText;
        } cases[] = {
            {WebSocketConnectionState::connecting(), u"WebSocketConnectionState.connecting()"_s,
             u"connecting"_s},
            {WebSocketConnectionState::connected(start),
             u"WebSocketConnectionState.connected(connectedAt: 2026-03-02T09:00:00.000)"_s, u"connected"_s},
            {WebSocketConnectionState::disconnected(),
             u"WebSocketConnectionState.disconnected(lastConnectedAt: null)"_s, u"disconnected"_s},
            {WebSocketConnectionState::error(u"Connection refused"_s, start),
             u"WebSocketConnectionState.error(message: Connection refused, lastConnectedAt: 2026-03-02T09:00:00.000)"_s,
             u"error: Connection refused"_s},
        };
        for (const auto &expected : cases) {
            QCOMPARE(expected.state.toString(), expected.text);
            QCOMPARE(expected.state.shortText(), expected.shortText);
        }
    }
};

VELTARO_TEST_MAIN(TestWebSocketEventDeduplicator)
#include "test_web_socket_event_deduplicator.moc"
