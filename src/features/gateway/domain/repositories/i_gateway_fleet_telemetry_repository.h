#pragma once

#include "features/gateway/domain/fleet_telemetry/gateway_fleet_observation.h"

#include <QCoroTask>
#include <QString>

// The cloud's record of which gateways and cameras each user works with, and of the camera models
// and capability variants seen across all users.
class IGatewayFleetTelemetryRepository
{
public:
    virtual ~IGatewayFleetTelemetryRepository() = default;

    // Records what the signed-in user `uid` saw; completes once written. Every failure reaches the
    // caller. Arguments are taken by value: they must outlive the caller's wait.
    virtual QCoro::Task<> reportObservation(QString uid, GatewayFleetObservation observation) = 0;
};
