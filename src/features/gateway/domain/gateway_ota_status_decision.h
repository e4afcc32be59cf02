#pragma once

#include "features/gateway/domain/entities/gateway_ota_release_entity.h"
#include "features/gateway/domain/entities/gateway_ota_state.h"

#include <QString>

#include <optional>

// What the gateway's version and the latest release say: too old to be used for imports, up to
// date, or an update to offer. Development builds are never offered nor refused anything.
class GatewayOtaStatusDecision
{
public:
    // No release at all is up to date, with no texts.
    static GatewayOtaState decide(const QString &gatewayVersion,
                                  const std::optional<GatewayOtaReleaseEntity> &latestRelease);
    // True when a release's minimum (none or empty: no minimum) refuses that gateway version.
    static bool shouldBlock(const QString &gatewayVersion, const std::optional<QString> &minGatewayVersion);
};
