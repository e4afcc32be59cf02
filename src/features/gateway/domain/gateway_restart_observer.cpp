/*
 * Follows the versions reported during a restart. m_previous and m_count remember the current run
 * of one same older numeric version; anything else resets the run.
 */
#include "features/gateway/domain/gateway_restart_observer.h"

#include "features/gateway/domain/gateway_ota_version.h"

GatewayRestartObserver::GatewayRestartObserver(const QString &targetVersion)
    : m_target(GatewayOtaVersion::withoutDev(targetVersion))
{}

GatewayRestartObserver::Verdict GatewayRestartObserver::observe(const std::optional<QString> &reportedVersion)
{
    // The version is trimmed before "-dev" is removed, so " 116-dev " matches a target of "116".
    const std::optional<QString> observed =
        reportedVersion ? std::optional(GatewayOtaVersion::withoutDev(reportedVersion->trimmed()))
                        : std::nullopt;
    // Reaching the target returns arrived without touching the run.
    if (observed == m_target)
        return Verdict::arrived;
    // No version, a non-numeric one, or one newer than the target resets the run. For target
    // "116", "117" or "abc" starts counting over.
    if (!observed || !GatewayOtaVersion::isDecimalDigits(*observed) ||
        !GatewayOtaVersion::isOlder(*observed, m_target)) {
        observeFailure();
        return Verdict::waiting;
    }
    // For target "116", "115" gives a count of 1 and waiting. A second "115" gives 2 and
    // rolledBack. A "114" in between starts again at 1.
    m_count = m_previous == observed ? m_count + 1 : 1;
    m_previous = observed;
    return m_count > 1 ? Verdict::rolledBack : Verdict::waiting;
}

void GatewayRestartObserver::observeFailure()
{
    m_previous.reset();
    m_count = 0;
}
