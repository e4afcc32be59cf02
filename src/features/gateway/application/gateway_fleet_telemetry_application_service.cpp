/*
 * Reports the signed-in user's gateway description to the cloud when GatewayFleetTelemetryMemo
 * says it is due. Both entry points run reportWith on the shared State, so the memo's timing
 * carries across calls and a running report keeps its collaborators alive. reportWith checks, in
 * order, the user, memo.mayStart, the observation and memo.isDue. It then marks the report started
 * and records success or failure in the memo with a fresh clock reading.
 */
#include "features/gateway/application/gateway_fleet_telemetry_application_service.h"

#include "core/cloud/cloud_auth_client.h"
#include "core/log/i_log_repository.h"
#include "core/utils/app_exception.h"
#include "core/utils/guarded_zone.h"
#include "core/utils/uri_component.h"
#include "features/gateway/domain/fleet_telemetry/gateway_fleet_observation.h"
#include "features/gateway/domain/repositories/i_gateway_fleet_telemetry_repository.h"

namespace {

// A failure as the gateway log shows it. The documents' paths hold the user's cloud id, and
// failures may quote them; the log keeps only a placeholder.
class MaskedFailure final : public AppException
{
public:
    // The text is masked before it reaches the base class, so no unmasked copy of the message is
    // stored.
    MaskedFailure(const std::exception &error, const QString &uid)
        : AppException(masked(errorText(error), uid))
    {}

    // Only the masked message is given as the exception's text.
    QString toString() const override { return message(); }

private:
    static QString masked(QString text, const QString &uid)
    {
        const QString placeholder = QStringLiteral("<uid>");
        // Both the raw uid and its URI-encoded form are replaced, since a failure may quote
        // either. reportWith never gets this far with an empty uid.
        return text.replace(uid, placeholder).replace(encodeUriComponent(uid), placeholder);
    }
};

} // namespace

GatewayFleetTelemetryApplicationService::GatewayFleetTelemetryApplicationService(Collaborators collaborators)
    : m_state(std::make_shared<State>(State{std::move(collaborators), {}}))
{}

void GatewayFleetTelemetryApplicationService::reportIfNeeded(const GatewayInfoEntity &info)
{
    GuardedZone::spawn(reportWith(m_state, info));
}

QCoro::Task<> GatewayFleetTelemetryApplicationService::report(GatewayInfoEntity info)
{
    return reportWith(m_state, std::move(info));
}

QCoro::Task<> GatewayFleetTelemetryApplicationService::reportWith(std::shared_ptr<State> state,
                                                                  GatewayInfoEntity info)
{
    const std::optional<CloudUser> user = state->with.auth->currentUser();
    // With no user or an empty uid there is nothing to report. This also keeps masking from ever
    // replacing an empty string.
    if (!user || user->uid.isEmpty())
        co_return;
    GatewayFleetTelemetryMemo &memo = state->memo;
    const QDateTime now = state->with.clock();
    // mayStart is checked before building the observation, so a paused or busy memo costs nothing
    // more.
    if (!memo.mayStart(now))
        co_return;
    const std::optional<GatewayFleetObservation> observation = GatewayFleetObservation::of(info);
    if (!observation || !memo.isDue(user->uid, *observation, now))
        co_return;

    // The memo is marked started before the await. Both succeeded() and failed() read the clock
    // again, because the request itself takes time.
    memo.started();
    try {
        co_await state->with.repository->reportObservation(user->uid, *observation);
        memo.succeeded(user->uid, *observation, state->with.clock());
    } catch (const std::exception &error) {
        memo.failed(state->with.clock());
        const MaskedFailure shown(error, user->uid);
        state->with.log->logDebug(failedMessage, &shown);
    } catch (...) {
        memo.failed(state->with.clock());
        state->with.log->logDebug(failedMessage);
    }
}
