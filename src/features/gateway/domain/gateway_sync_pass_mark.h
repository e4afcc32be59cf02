#pragma once

class IGatewayUpdateGate;

// Tells the update gate that an import pass runs for as long as the mark lives, so that the end
// is told however the pass stops: normally, by a failure or with its coroutine destroyed.
class GatewaySyncPassMark
{
public:
    explicit GatewaySyncPassMark(IGatewayUpdateGate &gate);
    ~GatewaySyncPassMark();

    GatewaySyncPassMark(const GatewaySyncPassMark &) = delete;
    GatewaySyncPassMark &operator=(const GatewaySyncPassMark &) = delete;

private:
    IGatewayUpdateGate &m_gate;
};
