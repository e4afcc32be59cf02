/*
 * Drives ApiServerWebSocketStaleMonitor with an injected clock and hand-built observations to
 * check when it warns that HTTP is fresh but the WebSocket is stale. A stale period starts at the
 * first such observation, warns once twenty seconds in, and then warns every five minutes. A fresh
 * WebSocket clears the last warning time, and stale HTTP ends the period. The warning text carries
 * the address, last pong and state, with placeholders for those that are absent.
 */
#include "features/api_server/application/api_server_web_socket_stale_monitor.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestApiServerWebSocketStaleMonitor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void warnsAfterTwentySilentSecondsThenEveryFiveMinutes()
    {
        const auto log = std::make_shared<RecordingLogRepository>();
        QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
        // The clock lambda captures now by reference, so each assignment in warningsAt moves the
        // monitor's time.
        ApiServerWebSocketStaleMonitor monitor(log, [&now] { return now; });
        ApiServerWebSocketStaleMonitor::Observation silent{.httpFresh = true,
                                                           .webSocketFresh = false,
                                                           .serverIp = u"127.0.0.9"_s,
                                                           .stateText = u"connected"_s};
        // Sets the clock to the given seconds past the start, evaluates once and returns the total
        // log entries so far.
        const auto warningsAt = [&](int seconds) {
            now = QDateTime(QDate(2026, 3, 2), QTime(9, 0)).addSecs(seconds);
            monitor.evaluate(silent);
            return log->entries.size();
        };

        QCOMPARE(warningsAt(0), 0);
        QCOMPARE(monitor.staleSince(), std::optional(now));
        QCOMPARE(warningsAt(19), 0);
        QCOMPARE(warningsAt(20), 1);
        QCOMPARE(log->entries.last().level, LogLevel::Warning);
        QCOMPARE(
            log->entries.last().message,
            u"HTTP server connected but WebSocket stale (ip=127.0.0.9, lastPong=none, state=connected)"_s);
        // The next warning is due 300 seconds after the one at 20, so 319 adds nothing and 320
        // warns.
        QCOMPARE(warningsAt(200), 1);
        QCOMPARE(warningsAt(319), 1);
        QCOMPARE(warningsAt(320), 2);

        // A pong ends the silence; HTTP going away ends the period.
        silent.webSocketFresh = true;
        QCOMPARE(warningsAt(330), 2);
        QCOMPARE(monitor.lastWarnedAt(), std::nullopt);
        silent.httpFresh = false;
        QCOMPARE(warningsAt(340), 2);
        QCOMPARE(monitor.staleSince(), std::nullopt);

        // A new period needs its own twenty seconds; the last pong and an unknown address show.
        silent = {.httpFresh = true,
                  .webSocketFresh = false,
                  .lastPong = QDateTime(QDate(2026, 3, 2), QTime(9, 5)),
                  .stateText = u"error: Connection refused"_s};
        // The new period starts at 350, so its first warning comes at 370.
        QCOMPARE(warningsAt(350), 2);
        QCOMPARE(warningsAt(369), 2);
        QCOMPARE(warningsAt(370), 3);
        QCOMPARE(log->entries.last().message,
                 u"HTTP server connected but WebSocket stale (ip=unknown, lastPong=2026-03-02T09:05:00.000, "
                 u"state=error: Connection refused)"_s);
    }
};

VELTARO_TEST_MAIN(TestApiServerWebSocketStaleMonitor)
#include "test_api_server_web_socket_stale_monitor.moc"
