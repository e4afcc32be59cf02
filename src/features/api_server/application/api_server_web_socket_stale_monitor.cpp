/*
 * Turns each observation into at most one warning: the 20-second grace counts from when HTTP
 * became fresh, not from when the channel went quiet, and warnings repeat at most every 300 s.
 */
#include "features/api_server/application/api_server_web_socket_stale_monitor.h"

#include "core/log/i_log_repository.h"
#include "core/utils/iso_date_time.h"

#include <utility>

ApiServerWebSocketStaleMonitor::ApiServerWebSocketStaleMonitor(std::shared_ptr<ILogRepository> log,
                                                               Clock clock)
    : m_log(std::move(log))
    , m_clock(std::move(clock))
{}

void ApiServerWebSocketStaleMonitor::evaluate(const Observation &observation)
{
    // Without fresh HTTP there is nothing to compare against, so the period restarts at the next
    // fresh observation.
    if (!observation.httpFresh) {
        m_staleSince.reset();
        return;
    }
    const QDateTime now = m_clock();
    if (!m_staleSince)
        m_staleSince = now;
    // A fresh channel clears only the warning time, so if it later goes quiet after HTTP has been
    // fresh for over 20 s, the first stale observation warns at once.
    if (observation.webSocketFresh) {
        m_lastWarnedAt.reset();
        return;
    }
    using std::chrono::milliseconds;
    if (m_staleSince->msecsTo(now) < milliseconds(graceBeforeWarning).count())
        return;
    if (m_lastWarnedAt && m_lastWarnedAt->msecsTo(now) < milliseconds(warningInterval).count())
        return;
    m_lastWarnedAt = now;
    m_log->logWarning(
        QStringLiteral("HTTP server connected but WebSocket stale (ip=%1, lastPong=%2, state=%3)")
            .arg(observation.serverIp.value_or(QStringLiteral("unknown")),
                 observation.lastPong ? IsoDateTime::toText(observation.lastPong->toLocalTime())
                                      : QStringLiteral("none"),
                 observation.stateText));
}
