#pragma once

class GatewayInfoEntity;

// Hands the gateway's latest description to the fleet statistics. Returns at once; whatever it
// does later, and every failure of it, stays inside it.
class IGatewayTelemetryReporter
{
public:
    virtual ~IGatewayTelemetryReporter() = default;

    virtual void reportIfNeeded(const GatewayInfoEntity &info) = 0;
};
