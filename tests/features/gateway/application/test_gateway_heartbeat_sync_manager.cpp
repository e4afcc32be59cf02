/*
 * Runs GatewayHeartbeatSyncManager against a LoopbackGateway that answers with canned JSON, and
 * reads the resulting heartbeat through gatewayHeartbeatProvider in a StateScope shared with the
 * manager. The test first waits for a heartbeat that carries the gateway's name and no camera. It
 * then switches the gateway to a 503 answer and checks over about two polling rounds that the
 * timestamp stays and the gateway log gets nothing.
 */
#include "core/state/state_scope.h"
#include "features/gateway/application/gateway_heartbeat_controller.h"
#include "features/gateway/application/gateway_heartbeat_sync_manager.h"
#include "features/gateway/application/providers/gateway_heartbeat_provider.h"
#include "features/gateway/data/repositories/gateway_repository_impl.h"
#include "features/gateway/domain/usecases/get_gateway_info_use_case.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_gateway.h"

#include <QTest>

class TestGatewayHeartbeatSyncManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The gateway's description is asked once a second; an answer refreshes the heartbeat, a
    // failure leaves the last one to age and writes nothing to the gateway log.
    void writesWhatTheGatewaySaysAndLetsItAgeWhenItFails()
    {
        LoopbackGateway gateway(QStringLiteral("127.0.0.77"));
        gateway.answerJson(R"({"gateway":{"name":"Box-1","version":"116","batteryPercent":87}})");
        const auto scope = std::make_shared<StateScope>();
        GatewayHeartbeatSyncManager manager(
            std::make_shared<GetGatewayInfoUseCase>(std::make_shared<GatewayRepositoryImpl>(gateway.source)),
            std::make_shared<GatewayHeartbeatController>(), scope);
        // The holder is read from the scope before start(), so it is already watching when the
        // first answer arrives.
        const auto holder = scope->read(gatewayHeartbeatProvider());
        manager.start();
        QVERIFY(DemoScreen::waitFor([&] { return holder->value().has_value(); }));
        QCOMPARE(holder->value()->gatewayInfo.gateway().name(), QStringLiteral("Box-1"));
        QVERIFY(!holder->value()->gatewayInfo.camera());

        // From here every request fails with 503, so any later change to the timestamp could only
        // come from a failed round.
        gateway.answerJson(R"({"message":"occupée"})", 503);
        const QDateTime last = holder->value()->lastHeartbeatTimestamp;
        // At one request a second, 2.5 seconds covers two failed rounds plus some margin.
        QTest::qWait(2500); // two more rounds
        QCOMPARE(holder->value()->lastHeartbeatTimestamp, last);
        QVERIFY(gateway.log->entries.isEmpty());
        // Stopped before the LoopbackGateway goes out of scope, so no round runs against a gateway
        // that no longer exists.
        manager.stop();
    }
};

VELTARO_TEST_MAIN(TestGatewayHeartbeatSyncManager)
#include "test_gateway_heartbeat_sync_manager.moc"
