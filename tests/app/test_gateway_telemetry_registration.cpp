/*
 * Checks that the injection container wires fleet telemetry as one object: the
 * IGatewayTelemetryReporter lookup must return the GatewayFleetTelemetryApplicationService itself.
 * A loopback cloud plays the auth and Firestore endpoints, and the settings point at it before
 * init. After init, recording log repositories and an in-memory secure store are registered, and a
 * signed-in session is restored into that store. The cloud answers the commit with a 403
 * permission error. The report must still succeed, make one commit request, and leave exactly one
 * debug entry in the gateway log and nothing in the main log.
 */
#include "app/injection_container.h"
#include "core/cloud/cloud_auth_client.h"
#include "core/di/service_locator.h"
#include "core/log/log_names.h"
#include "core/services/in_memory_secure_store.h"
#include "features/gateway/application/gateway_fleet_telemetry_application_service.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_cloud.h"
#include "support/loopback_deployment_settings.h"
#include "support/recording_log_repository.h"

using namespace Qt::StringLiterals;

// The fleet telemetry as the registry wires it: the reporter the media sync gets is the one
// service, writing for the signed-in cloud user, with its failures in the gateway log only.
class TestGatewayTelemetryRegistration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneServiceWhoseFailuresGoToTheGatewayLogOnly()
    {
        LoopbackCloud cloud;
        QVERIFY(cloud.isListening());
        const CloudConfig config = cloud.config();
        DeploymentSettings settings = loopbackDeploymentSettings();
        settings.cloud = config.project;
        settings.authBaseUrl = config.authBaseUrl;
        settings.secureTokenBaseUrl = config.secureTokenBaseUrl;
        settings.firestoreBaseUrl = config.firestoreBaseUrl;
        ServiceLocator locator;
        QVERIFY(awaitTask(InjectionContainer::init(locator, settings)).succeeded());
        const auto mainLog = std::make_shared<RecordingLogRepository>();
        const auto gatewayLog = std::make_shared<RecordingLogRepository>();
        const auto store = std::make_shared<InMemorySecureStore>();
        // Registered after init and before the service is looked up, with the gateway log under
        // its own name so the two recorders stay apart.
        locator.registerSingleton<ILogRepository>(mainLog);
        locator.registerSingleton<ILogRepository>(gatewayLog, LogNames::gatewayLog);
        locator.registerSingleton<ISecureStore>(store);
        QVERIFY(
            LoopbackCloud::restoreSignedInSession(*store, *locator.get<CloudAuthClient>(), u"id-token"_s));
        const QString commitPath = LoopbackCloud::documentsPath() + u":commit"_s;
        cloud.on(
            "POST", commitPath,
            LoopbackCloud::error(403, u"Missing or insufficient permissions."_s, u"PERMISSION_DENIED"_s));

        const auto service = locator.get<GatewayFleetTelemetryApplicationService>();
        // Compares the reporter pointer with the service cast to the interface, so both lookups
        // must resolve to one object, not two instances of the same class.
        QCOMPARE(locator.get<IGatewayTelemetryReporter>().get(),
                 static_cast<IGatewayTelemetryReporter *>(service.get()));
        const GatewayInfoEntity info(GatewayNodeEntity(u"Box-01"_s, u"1.0"_s, std::nullopt), std::nullopt);
        // The 403 from the commit does not turn into a failed outcome; the checks below find where
        // it went instead.
        QVERIFY(awaitTask(service->report(info)).succeeded());

        QCOMPARE(cloud.requestsTo(commitPath).size(), 1);
        QCOMPARE(gatewayLog->entries.size(), 1);
        QCOMPARE(gatewayLog->entries.constFirst().level, LogLevel::Debug);
        QVERIFY(mainLog->entries.isEmpty());
    }
};

VELTARO_TEST_MAIN(TestGatewayTelemetryRegistration)
#include "test_gateway_telemetry_registration.moc"
