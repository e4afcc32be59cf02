#pragma once

#include <QString>

#include <array>

// The place of each background manager in the stack over the pages; they start in this order.
enum class BackgroundManagerSlot
{
    apiServerSync,
    apiServerWebSocketSync,
    apiServerWebSocketEvent,
    userStatsSync,
    accessGateSync,
    accessGateOverlay,
    gatewayMediaSync,
    accessPointSync,
};

inline constexpr std::array allBackgroundManagerSlots{
    BackgroundManagerSlot::apiServerSync,           BackgroundManagerSlot::apiServerWebSocketSync,
    BackgroundManagerSlot::apiServerWebSocketEvent, BackgroundManagerSlot::userStatsSync,
    BackgroundManagerSlot::accessGateSync,          BackgroundManagerSlot::accessGateOverlay,
    BackgroundManagerSlot::gatewayMediaSync,        BackgroundManagerSlot::accessPointSync,
};

QString backgroundManagerSlotName(BackgroundManagerSlot slot);
