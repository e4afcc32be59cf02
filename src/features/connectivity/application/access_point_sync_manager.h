#pragma once

#include "core/managers/i_background_manager.h"
#include "core/utils/paced_loop.h"

#include <chrono>
#include <memory>

class AccessPointCheckHeartbeatApplicationService;
class StateScope;

// The access point's heartbeat for the whole life of the process: one echo request, a second's
// pause once it has ended, the next one.
class AccessPointSyncManager final : public IBackgroundManager
{
public:
    static constexpr std::chrono::milliseconds pause = std::chrono::seconds(1);

    AccessPointSyncManager(std::shared_ptr<AccessPointCheckHeartbeatApplicationService> check,
                           std::shared_ptr<StateScope> scope);

    void start() override { m_loop.start(); }
    void stop() override { m_loop.stop(); }

private:
    PacedLoop m_loop;
};
