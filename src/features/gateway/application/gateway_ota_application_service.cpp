/*
 * Checks for and installs gateway software updates. checkUpdate compares a given version with the
 * latest release through GatewayOtaStatusDecision. installUpdate fetches the release, downloads
 * and sends its script, calls onInstallSent, and then waitForGatewayRestart polls the gateway's
 * description until GatewayRestartObserver reports arrival or rollback, or the deadline passes.
 * Every outcome, including thrown errors, becomes a GatewayOtaState built by stateFor, which
 * carries the release's details whenever one was read.
 */
#include "features/gateway/application/gateway_ota_application_service.h"

#include "core/utils/time_limit.h"
#include "features/gateway/application/gateway_ota_error_messages.h"
#include "features/gateway/domain/gateway_ota_status_decision.h"
#include "features/gateway/domain/gateway_restart_observer.h"
#include "features/gateway/domain/repositories/i_gateway_ota_repository.h"
#include "features/gateway/domain/usecases/get_gateway_info_use_case.h"

#include <QCoroTimer>

#include <algorithm>

namespace {

using std::chrono::milliseconds;

// Holds the use case for as long as the request runs: a request that outlives its time limit
// goes on by itself.
QCoro::Task<GatewayInfoEntity> describeGateway(std::shared_ptr<GetGatewayInfoUseCase> gatewayInfo)
{
    co_return co_await gatewayInfo->execute();
}

// What is left until `deadline`, in whole milliseconds, rounded up so that a wait never ends
// before it.
milliseconds remainingUntil(std::chrono::steady_clock::time_point deadline)
{
    // For example, 1.2 ms left gives 2 ms, and a deadline already passed gives 0.
    const auto left = deadline - std::chrono::steady_clock::now();
    return left > left.zero() ? std::chrono::ceil<milliseconds>(left) : milliseconds(0);
}

} // namespace

GatewayOtaApplicationService::GatewayOtaApplicationService(std::shared_ptr<IGatewayOtaRepository> repository,
                                                           std::shared_ptr<GetGatewayInfoUseCase> gatewayInfo)
    : GatewayOtaApplicationService(std::move(repository), std::move(gatewayInfo), RestartTimings())
{}

GatewayOtaApplicationService::GatewayOtaApplicationService(std::shared_ptr<IGatewayOtaRepository> repository,
                                                           std::shared_ptr<GetGatewayInfoUseCase> gatewayInfo,
                                                           RestartTimings timings)
    : m_repository(std::move(repository))
    , m_gatewayInfo(std::move(gatewayInfo))
    , m_timings(timings)
{}

QCoro::Task<GatewayOtaState> GatewayOtaApplicationService::checkUpdate(std::optional<QString> gatewayVersion)
{
    // Without a known gateway version, the default state is returned and the repository is never
    // asked.
    if (!gatewayVersion)
        co_return GatewayOtaState();
    try {
        const std::optional<GatewayOtaReleaseEntity> latest = co_await m_repository->getLatestRelease();
        // latest may be nullopt; decide() receives it as it is.
        co_return GatewayOtaStatusDecision::decide(*gatewayVersion, latest);
    } catch (const std::exception &error) {
        // Any failure becomes an error state with a readable message instead of propagating.
        co_return GatewayOtaState(GatewayOtaStatus::error,
                                  {.errorMessage = GatewayOtaErrorMessages::friendlyMessage(error)});
    }
}

QCoro::Task<GatewayOtaState> GatewayOtaApplicationService::installUpdate(std::function<void()> onInstallSent)
{
    std::optional<GatewayOtaReleaseEntity> release;
    // This value is only read after waitForGatewayRestart has assigned it; every earlier exit
    // returns directly.
    RestartWaitResult result = RestartWaitResult::timeout;
    try {
        release = co_await m_repository->getLatestRelease();
        // With no release there are no details to show, only the noRelease message.
        if (!release)
            co_return stateFor(GatewayOtaStatus::error, release, GatewayOtaErrorMessages::noRelease);
        QByteArray script = co_await m_repository->downloadReleaseScript(release->scriptStoragePath());
        co_await m_repository->installRelease(std::move(script));
        // sentAt is taken after installRelease completes and before the callback, so the time
        // spent in the callback counts toward firstWait and the deadline.
        const Clock::time_point sentAt = Clock::now();
        onInstallSent();
        result = co_await waitForGatewayRestart(sentAt, release->latestVersion());
    } catch (const std::exception &error) {
        // release is already set when the failure comes after reading it, so the error state still
        // shows its version and notes.
        co_return stateFor(GatewayOtaStatus::error, release, GatewayOtaErrorMessages::friendlyMessage(error));
    }
    switch (result) {
    case RestartWaitResult::success:
        co_return stateFor(GatewayOtaStatus::success, release);
    case RestartWaitResult::presumedRollback:
        co_return stateFor(GatewayOtaStatus::error, release, GatewayOtaErrorMessages::presumedRollback);
    case RestartWaitResult::timeout:
        break;
    }
    co_return stateFor(GatewayOtaStatus::error, release, GatewayOtaErrorMessages::restartTimeout);
}

QCoro::Task<GatewayOtaApplicationService::RestartWaitResult>
GatewayOtaApplicationService::waitForGatewayRestart(Clock::time_point sentAt, QString targetVersion)
{
    // The deadline and the first wait are both measured from sentAt, not from when this method
    // started.
    const Clock::time_point deadline = sentAt + m_timings.deadline;
    // The gateway needs a while to take the script in and go down; asking at once would only see
    // the old software still running.
    if (const milliseconds quiet = remainingUntil(sentAt + m_timings.firstWait); quiet.count() > 0)
        co_await QCoro::sleepFor(quiet);
    // A single observer lives across all polls, so it can judge the sequence of answers and
    // failures.
    GatewayRestartObserver observer(targetVersion);
    while (Clock::now() < deadline) {
        std::optional<GatewayInfoEntity> info;
        try {
            // Each request is limited to the time left before the deadline. describeGateway keeps
            // the use case alive if the limit abandons the request.
            info = co_await withTimeLimit(describeGateway(m_gatewayInfo), remainingUntil(deadline),
                                          QStringLiteral("The gateway did not describe itself in time"));
        } catch (const std::exception &) {
            // Down while it restarts: expected, and no sign of the outcome either way.
        }
        // An answer that arrives at or after the deadline is ignored.
        if (Clock::now() >= deadline)
            co_return RestartWaitResult::timeout;
        if (!info) {
            // A failed request is still passed to the observer, as it may be part of a normal
            // restart.
            observer.observeFailure();
        } else {
            switch (observer.observe(info->gateway().version())) {
            case GatewayRestartObserver::Verdict::arrived:
                co_return RestartWaitResult::success;
            case GatewayRestartObserver::Verdict::rolledBack:
                co_return RestartWaitResult::presumedRollback;
            case GatewayRestartObserver::Verdict::waiting:
                break;
            }
        }
        // The pause is pollInterval, shortened to the time left. For example, a 2000 ms interval
        // with 500 ms remaining pauses 500 ms.
        const milliseconds pause = std::min(m_timings.pollInterval, remainingUntil(deadline));
        // With no time left, this returns timeout at once instead of sleeping for zero.
        if (pause.count() <= 0)
            co_return RestartWaitResult::timeout;
        co_await QCoro::sleepFor(pause);
    }
    co_return RestartWaitResult::timeout;
}

GatewayOtaState GatewayOtaApplicationService::stateFor(GatewayOtaStatus status,
                                                       const std::optional<GatewayOtaReleaseEntity> &release,
                                                       std::optional<QString> errorMessage)
{
    // Without a release, the state carries only the status and the optional message.
    if (!release)
        return GatewayOtaState(status, {.errorMessage = std::move(errorMessage)});
    return GatewayOtaState(status, {.latestVersionAvailable = release->latestVersion(),
                                    .minGatewayVersion = release->minGatewayVersion(),
                                    .releaseNotes = release->releaseNotes(),
                                    .errorMessage = std::move(errorMessage)});
}
