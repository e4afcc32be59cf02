#pragma once

#include "core/managers/i_background_manager.h"
#include "core/utils/paced_loop.h"

#include <chrono>
#include <memory>

class GatewayMediaSyncApplicationService;
class StateScope;

// The camera photographs' import: one pass, a second's pause once it has ended, the next pass.
// A failed pass (the gateway away) is dropped without a log: it comes every second.
class GatewayMediaSyncManager final : public IBackgroundManager
{
public:
    static constexpr std::chrono::milliseconds pause = std::chrono::seconds(1);

    GatewayMediaSyncManager(std::shared_ptr<GatewayMediaSyncApplicationService> service,
                            std::shared_ptr<StateScope> scope);

    void start() override { m_loop.start(); }
    void stop() override { m_loop.stop(); }

private:
    PacedLoop m_loop;
};
