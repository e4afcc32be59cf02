/*
 * Checks the gateway client that the injection container wires. The session host service, remote
 * data source, repository and latest-log-file use case must be the same object on each lookup,
 * while the other use cases only need to exist. The request test starts two loopback HTTP servers,
 * one on the deployment's default host and one on an override host, both on the session service's
 * port. It sends one info request before setting the override and one after. Each server must see
 * exactly one request, so requests follow the host the session service gives at call time.
 * cleanupTestCase resets the locator before the test object goes away.
 */
#include "app/injection_container.h"
#include "core/di/service_locator.h"
#include "features/gateway/application/gateway_session_host_service.h"
#include "features/gateway/data/datasources/i_gateway_remote_data_source.h"
#include "features/gateway/domain/repositories/i_gateway_repository.h"
#include "features/gateway/domain/usecases/delete_camera_file_use_case.h"
#include "features/gateway/domain/usecases/download_camera_file_use_case.h"
#include "features/gateway/domain/usecases/get_camera_files_use_case.h"
#include "features/gateway/domain/usecases/get_gateway_info_use_case.h"
#include "features/gateway/domain/usecases/get_latest_log_file_use_case.h"
#include "features/gateway/domain/usecases/get_log_files_use_case.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_deployment_settings.h"
#include "support/loopback_http_server.h"

using namespace Qt::StringLiterals;

namespace {

// Two distinct loopback addresses let both fake gateways listen on the same port at once. The
// first is written into the settings as the deployment's default host.
const QString defaultHost = u"127.0.0.74"_s;
const QString overrideHost = u"127.0.0.75"_s;

// A canned JSON answer whose gateway name "Box-01" is what the first request's decoded result is
// compared against.
LoopbackHttpServer::Answer description()
{
    return {.headers = {{"Content-Type", "application/json"}}, .body = R"({"gateway": {"name": "Box-01"}})"};
}

} // namespace

// The gateway's client as the registry wires it: one of each, aimed at the deployment's default
// host until the session overrides it.
class TestGatewayRegistration : public QObject
{
    Q_OBJECT
private:
    ServiceLocator m_locator;

private Q_SLOTS:
    void initTestCase()
    {
        DeploymentSettings settings = loopbackDeploymentSettings();
        settings.gatewayDefaultHost = defaultHost;
        QCoro::waitFor(InjectionContainer::init(m_locator, settings));
    }

    void everyPartIsALazySingleton()
    {
        QCOMPARE(m_locator.get<GatewaySessionHostService>().get(),
                 m_locator.get<GatewaySessionHostService>().get());
        QCOMPARE(m_locator.get<IGatewayRemoteDataSource>().get(),
                 m_locator.get<IGatewayRemoteDataSource>().get());
        QCOMPARE(m_locator.get<IGatewayRepository>().get(), m_locator.get<IGatewayRepository>().get());
        // Only existence is checked for these four use cases; whether they are shared is left
        // open.
        QVERIFY(m_locator.get<GetCameraFilesUseCase>());
        QVERIFY(m_locator.get<DownloadCameraFileUseCase>());
        QVERIFY(m_locator.get<DeleteCameraFileUseCase>());
        QVERIFY(m_locator.get<GetLogFilesUseCase>());
        QCOMPARE(m_locator.get<GetLatestLogFileUseCase>().get(),
                 m_locator.get<GetLatestLogFileUseCase>().get());
    }

    void requestsFollowTheSessionHost()
    {
        LoopbackHttpServer gateway(QHostAddress(defaultHost), GatewaySessionHostService::port);
        LoopbackHttpServer other(QHostAddress(overrideHost), GatewaySessionHostService::port);
        // Fails early with a readable message when either address cannot be bound, rather than
        // later through a confusing request count.
        QVERIFY2(gateway.isListening() && other.isListening(), "127.0.0.74/75:5001 are taken");
        gateway.setAnswer(description());
        other.setAnswer(description());
        const auto getInfo = m_locator.get<GetGatewayInfoUseCase>();
        const auto host = m_locator.get<GatewaySessionHostService>();

        QCOMPARE(host->effectiveHost(), defaultHost);
        QCOMPARE(awaitTask(getInfo->execute()).value->gateway().name(), u"Box-01"_s);
        // From here the override decides, so the second request must reach the other server.
        // Resetting to nullopt afterwards returns the shared service to the default host.
        host->setHostOverride(overrideHost);
        QVERIFY(awaitTask(getInfo->execute()).succeeded());
        host->setHostOverride(std::nullopt);

        // One request each: the first went only to the default host, the second only to the
        // override.
        QCOMPARE(gateway.requests().size(), 1);
        QCOMPARE(other.requests().size(), 1);
    }

    void cleanupTestCase() { m_locator.reset(); }
};

VELTARO_TEST_MAIN(TestGatewayRegistration)
#include "test_gateway_registration.moc"
