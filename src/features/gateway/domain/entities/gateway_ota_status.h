#pragma once

#include <QString>

// Where the gateway's software update stands, as the update dialog and the import gate see it.
enum class GatewayOtaStatus
{
    unknown,
    checking,
    upToDate,
    updateAvailable,
    blockedTooOld,
    downloading,
    installing,
    success,
    error
};

// "unknown", "checking", …: the value's own name, for text forms.
QString gatewayOtaStatusName(GatewayOtaStatus status);
