#pragma once

#include "core/managers/i_background_manager.h"
#include "core/utils/paced_loop.h"

#include <chrono>
#include <memory>

class ApiServerCheckHeartbeatApplicationService;
class StateScope;

// The practice server's HTTP heartbeat for the whole life of the process: a status check, a
// second's pause once it has ended, the next check.
class ApiServerSyncManager final : public IBackgroundManager
{
public:
    static constexpr std::chrono::milliseconds pause = std::chrono::seconds(1);

    ApiServerSyncManager(std::shared_ptr<ApiServerCheckHeartbeatApplicationService> check,
                         std::shared_ptr<StateScope> scope);

    void start() override { m_loop.start(); }
    void stop() override { m_loop.stop(); }

private:
    PacedLoop m_loop;
};
