/*
 * Applies the memo's rules. A caller asks mayStart and isDue, then calls started before writing.
 * It ends each write with succeeded or failed; these are the only calls that clear the busy flag.
 */
#include "features/gateway/domain/fleet_telemetry/gateway_fleet_telemetry_memo.h"

bool GatewayFleetTelemetryMemo::mayStart(const QDateTime &now) const
{
    // The pause holds only while now is strictly before m_retryAfter, so a start is allowed at the
    // very instant it ends.
    return !m_busy && !(m_retryAfter && now < *m_retryAfter);
}

bool GatewayFleetTelemetryMemo::isDue(const QString &uid, const GatewayFleetObservation &observation,
                                      const QDateTime &now) const
{
    // Nothing has been reported yet in this run, so any description is due.
    if (!m_last)
        return true;
    // A user who signs in after another one has not reported anything yet.
    return m_last->uid != uid || m_last->gatewayKey != observation.gatewayChangeKey() ||
           m_last->cameraKey != observation.cameraChangeKey() ||
           std::chrono::milliseconds(m_last->at.msecsTo(now)) >= refreshAfter;
}

void GatewayFleetTelemetryMemo::succeeded(const QString &uid, const GatewayFleetObservation &observation,
                                          const QDateTime &now)
{
    m_busy = false;
    // Clearing the pause lets the next description start at once.
    m_retryAfter.reset();
    m_last = Report{uid, observation.gatewayChangeKey(), observation.cameraChangeKey(), now};
}

void GatewayFleetTelemetryMemo::failed(const QDateTime &now)
{
    m_busy = false;
    // A failure at 10:00:00 blocks mayStart until 10:00:30.
    m_retryAfter = now.addDuration(retryPause);
}
