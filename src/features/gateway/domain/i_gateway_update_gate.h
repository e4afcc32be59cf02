#pragma once

#include <QString>

// What the gateway's software updates say about importing photographs from it: nothing is taken
// while new software is being installed, nor from a gateway too old to be used.
class IGatewayUpdateGate
{
public:
    virtual ~IGatewayUpdateGate() = default;

    virtual bool installInProgress() const = 0;
    // Told the version the gateway reports at each import pass; true when that version must not be
    // used for imports.
    virtual bool handleTick(const QString &version) = 0;

    // An import pass began and will talk to the gateway until it ends: an installation must not
    // send its script meanwhile. Passes say both, in pairs (see GatewaySyncPassMark).
    virtual void syncPassStarted() = 0;
    virtual void syncPassEnded() = 0;
};
