/*
 * Pairs each syncPassStarted with exactly one syncPassEnded through the mark's lifetime. The mark
 * holds a reference, so the gate must outlive it.
 */
#include "features/gateway/domain/gateway_sync_pass_mark.h"

#include "features/gateway/domain/i_gateway_update_gate.h"

GatewaySyncPassMark::GatewaySyncPassMark(IGatewayUpdateGate &gate)
    : m_gate(gate)
{
    m_gate.syncPassStarted();
}

GatewaySyncPassMark::~GatewaySyncPassMark()
{
    m_gate.syncPassEnded();
}
