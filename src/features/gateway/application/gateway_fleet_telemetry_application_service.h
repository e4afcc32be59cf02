#pragma once

#include "features/gateway/domain/entities/gateway_info_entity.h"
#include "features/gateway/domain/fleet_telemetry/gateway_fleet_telemetry_memo.h"
#include "features/gateway/domain/i_gateway_telemetry_reporter.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class CloudAuthClient;
class IGatewayFleetTelemetryRepository;
class ILogRepository;

// Tells the cloud which gateway, in which software version, and which camera with which
// capabilities the signed-in user works with: at the first description of the run, when one of
// them changes, and otherwise every 4 hours at most, never more often than descriptions arrive.
// Nothing of it ever reaches the caller: a failure is a debug line in the gateway log and a 30 s
// pause before the next attempt.
class GatewayFleetTelemetryApplicationService final : public IGatewayTelemetryReporter
{
public:
    using Clock = std::function<QDateTime()>;

    struct Collaborators
    {
        std::shared_ptr<IGatewayFleetTelemetryRepository> repository;
        // Whose inventory it is: the signed-in user of the cloud.
        std::shared_ptr<CloudAuthClient> auth;
        // The gateway's own log.
        std::shared_ptr<ILogRepository> log;
        Clock clock = &QDateTime::currentDateTime;
    };

    static inline const QString failedMessage = QStringLiteral("Fleet gateway telemetry skipped/failed");

    explicit GatewayFleetTelemetryApplicationService(Collaborators collaborators);

    // Starts report() and returns at once.
    void reportIfNeeded(const GatewayInfoEntity &info) override;
    // Reports the description if it is due; completes when that is done. Never fails.
    QCoro::Task<> report(GatewayInfoEntity info);

private:
    struct State
    {
        Collaborators with;
        GatewayFleetTelemetryMemo memo;
    };

    // A report outlives the call that started it, and may outlive the service: it holds the state.
    static QCoro::Task<> reportWith(std::shared_ptr<State> state, GatewayInfoEntity info);

    std::shared_ptr<State> m_state;
};
