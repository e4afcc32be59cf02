#pragma once

#include "core/state/state_holder.h"
#include "features/gateway/application/providers/gateway_heartbeat_provider.h"
#include "features/gateway/domain/entities/gateway_ota_state.h"
#include "features/gateway/domain/i_gateway_update_gate.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class GatewayOtaApplicationService;

// The update status of the gateway's software for the whole process, and the gate of the media
// sync: nothing is imported while an installation runs or while the gateway is older than the
// minimum of the last successful check. The sync passes also start the automatic check, at most
// once an hour. An installation waits for the running sync pass to end before it sends anything
// to the gateway, and a check that overlaps an installation never overwrites its state.
class GatewayOtaNotifier final : public StateHolder, public IGatewayUpdateGate
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    static constexpr std::chrono::hours automaticCheckInterval{1};

    // The gateway's version is read from its heartbeat.
    GatewayOtaNotifier(std::shared_ptr<GatewayOtaApplicationService> service,
                       std::shared_ptr<GatewayHeartbeatHolder> heartbeat,
                       Clock clock = &QDateTime::currentDateTime, QObject *parent = nullptr);

    const GatewayOtaState &state() const { return m_state; }
    const std::optional<QDateTime> &lastAutomaticCheck() const { return m_lastAutomaticCheck; }

    bool installInProgress() const override { return m_installing; }
    bool handleTick(const QString &version) override;
    void syncPassStarted() override;
    void syncPassEnded() override;

    // Does nothing while an installation runs. Never fails: a failed check ends in the error
    // status.
    QCoro::Task<> checkForUpdates();
    // Does nothing while another installation runs. The state goes downloading, installing, then
    // success or error.
    QCoro::Task<> installUpdate();

Q_SIGNALS:
    // No sync pass runs any more.
    void syncPassesEnded();

private:
    static QCoro::Task<> check(QPointer<GatewayOtaNotifier> self,
                               std::shared_ptr<GatewayOtaApplicationService> service);
    static QCoro::Task<> automaticCheck(QPointer<GatewayOtaNotifier> self);
    static QCoro::Task<> install(QPointer<GatewayOtaNotifier> self,
                                 std::shared_ptr<GatewayOtaApplicationService> service);
    // Done at once when no pass runs; false when the notifier went away meanwhile.
    static QCoro::Task<bool> whenNoSyncPassRuns(QPointer<GatewayOtaNotifier> self);
    std::optional<QString> gatewayVersion() const;
    void publish(GatewayOtaState state);

    std::shared_ptr<GatewayOtaApplicationService> m_service;
    std::shared_ptr<GatewayHeartbeatHolder> m_heartbeat;
    Clock m_clock;
    GatewayOtaState m_state;
    bool m_installing = false;
    quint64 m_generation = 0;
    std::optional<QDateTime> m_lastAutomaticCheck;
    int m_runningSyncPasses = 0;
};
