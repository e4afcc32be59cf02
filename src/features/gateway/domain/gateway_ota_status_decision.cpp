/*
 * Decides the update state from the gateway's version and the latest release. The minimum is
 * checked first, so a gateway below it is blocked even when an update would also apply. Only after
 * that are the versions compared, as texts with "-dev" removed, through GatewayOtaVersion. Each
 * outcome carries the latest version and the minimum. Only blocked and updateAvailable carry the
 * release notes.
 */
#include "features/gateway/domain/gateway_ota_status_decision.h"

#include "features/gateway/domain/gateway_ota_version.h"

GatewayOtaState GatewayOtaStatusDecision::decide(const QString &gatewayVersion,
                                                 const std::optional<GatewayOtaReleaseEntity> &latestRelease)
{
    if (!latestRelease)
        return GatewayOtaState(GatewayOtaStatus::upToDate);
    const QString &latest = latestRelease->latestVersion();
    const std::optional<QString> &minimum = latestRelease->minGatewayVersion();
    // A gateway at "109" with minimum "110" is blocked before any comparison with the latest
    // release.
    if (shouldBlock(gatewayVersion, minimum))
        return GatewayOtaState(GatewayOtaStatus::blockedTooOld,
                               {.latestVersionAvailable = latest,
                                .minGatewayVersion = minimum,
                                .releaseNotes = latestRelease->releaseNotes()});
    const QString version = GatewayOtaVersion::withoutDev(gatewayVersion);
    // A development build is up to date whatever the release, and so is a version equal to or
    // newer than the latest. Gateway "115" against latest "116" offers the update. "116" against
    // "115" does not, and neither does "9" against "10", because the texts compare character by
    // character.
    if (GatewayOtaVersion::isDevelopment(gatewayVersion) ||
        !GatewayOtaVersion::isOlder(version, GatewayOtaVersion::withoutDev(latest)))
        return GatewayOtaState(GatewayOtaStatus::upToDate,
                               {.latestVersionAvailable = latest, .minGatewayVersion = minimum});
    return GatewayOtaState(GatewayOtaStatus::updateAvailable,
                           {.latestVersionAvailable = latest,
                            .minGatewayVersion = minimum,
                            .releaseNotes = latestRelease->releaseNotes()});
}

bool GatewayOtaStatusDecision::shouldBlock(const QString &gatewayVersion,
                                           const std::optional<QString> &minGatewayVersion)
{
    // An empty minimum counts as none, so such a release never blocks.
    if (!minGatewayVersion || minGatewayVersion->isEmpty())
        return false;
    // The minimum is compared as given, without removing "-dev". A gateway ending in "-dev" is
    // never blocked: "109-dev" passes a minimum of "110".
    return !GatewayOtaVersion::isDevelopment(gatewayVersion) &&
           GatewayOtaVersion::isOlder(GatewayOtaVersion::withoutDev(gatewayVersion), *minGatewayVersion);
}
