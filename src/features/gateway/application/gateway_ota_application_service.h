#pragma once

#include "features/gateway/domain/entities/gateway_ota_release_entity.h"
#include "features/gateway/domain/entities/gateway_ota_state.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class GetGatewayInfoUseCase;
class IGatewayOtaRepository;

// Decides whether the gateway's software is up to date, too old or can be updated, and installs
// the latest release: the script goes to the gateway, then the gateway is watched while it
// restarts until it reports the new version. Neither operation fails: failures end in the error
// status with a sentence for the user.
class GatewayOtaApplicationService
{
public:
    // How the restart is watched: the gateway is first left alone, then asked for its version at
    // each interval until the deadline, all counted from the moment it accepted the script.
    struct RestartTimings
    {
        std::chrono::milliseconds firstWait = std::chrono::seconds(6);
        std::chrono::milliseconds deadline = std::chrono::seconds(45);
        std::chrono::milliseconds pollInterval = std::chrono::seconds(1);
    };

    GatewayOtaApplicationService(std::shared_ptr<IGatewayOtaRepository> repository,
                                 std::shared_ptr<GetGatewayInfoUseCase> gatewayInfo);
    GatewayOtaApplicationService(std::shared_ptr<IGatewayOtaRepository> repository,
                                 std::shared_ptr<GetGatewayInfoUseCase> gatewayInfo, RestartTimings timings);

    // None (the gateway never answered): unknown.
    QCoro::Task<GatewayOtaState> checkUpdate(std::optional<QString> gatewayVersion);
    // onInstallSent runs once the gateway has accepted the script, before the restart is awaited.
    // The service must outlive the wait.
    QCoro::Task<GatewayOtaState> installUpdate(std::function<void()> onInstallSent);

private:
    enum class RestartWaitResult
    {
        success,
        presumedRollback,
        timeout
    };
    using Clock = std::chrono::steady_clock;

    QCoro::Task<RestartWaitResult> waitForGatewayRestart(Clock::time_point sentAt, QString targetVersion);
    // The release's texts, with `errorMessage` when given.
    static GatewayOtaState stateFor(GatewayOtaStatus status,
                                    const std::optional<GatewayOtaReleaseEntity> &release,
                                    std::optional<QString> errorMessage = std::nullopt);

    std::shared_ptr<IGatewayOtaRepository> m_repository;
    std::shared_ptr<GetGatewayInfoUseCase> m_gatewayInfo;
    RestartTimings m_timings;
};
