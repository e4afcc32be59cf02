#include "features/gateway/domain/entities/gateway_ota_status.h"

QString gatewayOtaStatusName(GatewayOtaStatus status)
{
    // The switch has no default, so a compiler that checks enum switches can flag an enumerator
    // added without a case here.
    switch (status) {
    case GatewayOtaStatus::unknown:
        return QStringLiteral("unknown");
    case GatewayOtaStatus::checking:
        return QStringLiteral("checking");
    case GatewayOtaStatus::upToDate:
        return QStringLiteral("upToDate");
    case GatewayOtaStatus::updateAvailable:
        return QStringLiteral("updateAvailable");
    case GatewayOtaStatus::blockedTooOld:
        return QStringLiteral("blockedTooOld");
    case GatewayOtaStatus::downloading:
        return QStringLiteral("downloading");
    case GatewayOtaStatus::installing:
        return QStringLiteral("installing");
    case GatewayOtaStatus::success:
        return QStringLiteral("success");
    case GatewayOtaStatus::error:
        return QStringLiteral("error");
    }
    // Reached only by a value outside the enumerators, such as one cast from a number. It falls
    // back to the same name as unknown.
    return QStringLiteral("unknown");
}
