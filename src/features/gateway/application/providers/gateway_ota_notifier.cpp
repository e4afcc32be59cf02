/*
 * Holds the update state and gates the media sync. Sync passes call handleTick, which blocks while
 * an installation runs or while the gateway is below the minimum version; otherwise it starts the
 * automatic check once the interval has passed. check and install are static coroutines holding a
 * QPointer, so they test the notifier again after each await. A generation counter, bumped by each
 * install, makes a check that began earlier drop its result. An install first waits for the count
 * of running sync passes to fall to zero, and only then calls the service.
 */
#include "features/gateway/application/providers/gateway_ota_notifier.h"

#include "core/utils/first_outcome.h"
#include "core/utils/guarded_zone.h"
#include "features/gateway/application/gateway_ota_application_service.h"
#include "features/gateway/domain/gateway_ota_status_decision.h"

#include <QCoroFuture>

#include <exception>

GatewayOtaNotifier::GatewayOtaNotifier(std::shared_ptr<GatewayOtaApplicationService> service,
                                       std::shared_ptr<GatewayHeartbeatHolder> heartbeat, Clock clock,
                                       QObject *parent)
    : StateHolder(parent)
    , m_service(std::move(service))
    , m_heartbeat(std::move(heartbeat))
    , m_clock(std::move(clock))
{}

bool GatewayOtaNotifier::handleTick(const QString &version)
{
    // True blocks the pass; while an install runs, nothing is checked or started.
    if (m_installing)
        return true;
    if (GatewayOtaStatusDecision::shouldBlock(version, m_state.minGatewayVersion())) {
        if (m_state.status() != GatewayOtaStatus::blockedTooOld)
            publish(m_state.withStatus(GatewayOtaStatus::blockedTooOld));
        return true;
    }
    const QDateTime now = m_clock();
    const auto interval = std::chrono::duration_cast<std::chrono::milliseconds>(automaticCheckInterval);
    // automaticCheckInterval is 3 600 000 ms. A tick exactly that long after the last check still
    // returns early; only a later tick starts a new check.
    if (m_lastAutomaticCheck && m_lastAutomaticCheck->msecsTo(now) <= interval.count())
        return false;
    // Stamped before the check is spawned, so ticks that arrive while it is pending start no
    // second one.
    m_lastAutomaticCheck = now;
    GuardedZone::spawn(automaticCheck(this));
    return false;
}

void GatewayOtaNotifier::syncPassStarted()
{
    ++m_runningSyncPasses;
}

void GatewayOtaNotifier::syncPassEnded()
{
    // Guarded at zero so an unmatched end never drives the count negative; the signal fires only
    // on the step from one to zero.
    if (m_runningSyncPasses > 0 && --m_runningSyncPasses == 0)
        Q_EMIT syncPassesEnded();
}

QCoro::Task<> GatewayOtaNotifier::checkForUpdates()
{
    return check(this, m_service);
}

QCoro::Task<> GatewayOtaNotifier::installUpdate()
{
    return install(this, m_service);
}

QCoro::Task<> GatewayOtaNotifier::check(QPointer<GatewayOtaNotifier> self,
                                        std::shared_ptr<GatewayOtaApplicationService> service)
{
    if (!self || self->m_installing)
        co_return;
    // Taken before the await: an install that starts meanwhile bumps the generation, and this
    // result is then dropped.
    const quint64 generation = self->m_generation;
    self->publish(self->m_state.withStatus(GatewayOtaStatus::checking));
    GatewayOtaState result = co_await service->checkUpdate(self->gatewayVersion());
    if (self && self->m_generation == generation && !self->m_installing)
        self->publish(std::move(result));
}

QCoro::Task<> GatewayOtaNotifier::automaticCheck(QPointer<GatewayOtaNotifier> self)
{
    try {
        co_await self->checkForUpdates();
    } catch (const std::exception &) {
        // The next sync pass tries again instead of an hour later.
        if (self)
            self->m_lastAutomaticCheck.reset();
    }
}

QCoro::Task<> GatewayOtaNotifier::install(QPointer<GatewayOtaNotifier> self,
                                          std::shared_ptr<GatewayOtaApplicationService> service)
{
    if (!self || self->m_installing)
        co_return;
    self->m_installing = true;
    // Invalidates the result of any check still awaiting the service.
    ++self->m_generation;
    self->publish(self->m_state.withStatus(GatewayOtaStatus::downloading));
    // Kept so that m_installing is cleared on every path before the failure is passed on.
    std::exception_ptr unexpected;
    try {
        // A pass that began before the flag was set may still be transferring a photograph: the
        // gateway is not sent its new software in the middle of it.
        if (co_await whenNoSyncPassRuns(self)) {
            // Reached only when the wait gave true; the callback publishes installing once the
            // gateway has accepted the script, while the restart is still awaited.
            GatewayOtaState result = co_await service->installUpdate([self] {
                if (self)
                    self->publish(self->m_state.withStatus(GatewayOtaStatus::installing));
            });
            if (self)
                self->publish(std::move(result));
        }
    } catch (...) {
        unexpected = std::current_exception();
    }
    // Cleared before rethrowing, so a failed install does not make every later installUpdate
    // return at once.
    if (self)
        self->m_installing = false;
    if (unexpected)
        std::rethrow_exception(unexpected);
}

QCoro::Task<bool> GatewayOtaNotifier::whenNoSyncPassRuns(QPointer<GatewayOtaNotifier> self)
{
    if (!self)
        co_return false;
    if (self->m_runningSyncPasses == 0)
        co_return true;
    // Settled with true when the last pass ends, or with false when the notifier is destroyed; the
    // single-shot connection detaches after the first end.
    FirstOutcome<bool> ended;
    const auto settle = ended.settler();
    connect(
        self, &GatewayOtaNotifier::syncPassesEnded, self, [settle] { settle(true); },
        Qt::SingleShotConnection);
    connect(self, &QObject::destroyed, [settle] { settle(false); });
    co_return co_await ended.future();
}

std::optional<QString> GatewayOtaNotifier::gatewayVersion() const
{
    const std::optional<GatewayHeartbeatStatus> &heartbeat = m_heartbeat->value();
    // With no heartbeat yet there is no version, and the service reports the state as unknown.
    return heartbeat ? heartbeat->gatewayInfo.gateway().version() : std::nullopt;
}

void GatewayOtaNotifier::publish(GatewayOtaState state)
{
    // Equal states emit nothing, so listeners only hear of real changes.
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT changed();
}
