#pragma once

#include "core/presentation/managers/i_background_manager.h"
#include "core/utils/paced_loop.h"

#include <chrono>
#include <memory>

class GatewayHeartbeatController;
class GetGatewayInfoUseCase;
class StateScope;

// The gateway's heartbeat: its description asked, a second's pause once it answered or failed,
// the next request. Failures only let the heartbeat age (and are not logged: they come every
// second while the gateway is away).
class GatewayHeartbeatSyncManager final : public IBackgroundManager
{
public:
    static constexpr std::chrono::milliseconds pause = std::chrono::seconds(1);

    GatewayHeartbeatSyncManager(std::shared_ptr<GetGatewayInfoUseCase> getInfo,
                                std::shared_ptr<GatewayHeartbeatController> controller,
                                std::shared_ptr<StateScope> scope);

    void start() override { m_loop.start(); }
    void stop() override { m_loop.stop(); }

private:
    PacedLoop m_loop;
};
