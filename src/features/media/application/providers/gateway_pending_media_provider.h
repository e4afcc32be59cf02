#pragma once

#include "core/state/state_provider.h"
#include "core/state/value_state_holder.h"

#include <QDateTime>
#include <QMap>
#include <QString>

// The camera pictures the gateway is still delivering to a patient: file path → when first seen.
// It lives while a screen of the patient keeps it, so a patient opened again starts with none.
using GatewayPendingMediaHolder = ValueStateHolder<QMap<QString, QDateTime>>;

const StateProvider<GatewayPendingMediaHolder> &gatewayPendingMediaProvider();
