/*
 * Checks the injection container's core wiring after one shared init. HTTP client lookups must
 * yield separate clients with the same timeouts, each with its own error-logging interceptor.
 * Repositories must be new wrappers each time over one data source, and the gateway client builder
 * must use longer timeouts and a gateway-specific interceptor. It also checks that the main and
 * gateway logs are separate objects writing main.log and gateway.log under the app data folder.
 * Finally, each init must start the session in live mode whatever another locator holds, and
 * authentication must work over the fallback secure store. All slots share m_locator, so later
 * slots see data-mode changes made by earlier ones.
 */
#include "app/injection_container.h"
#include "core/config/app_session_config.h"
#include "core/di/http_client_builders.h"
#include "core/di/service_locator.h"
#include "core/http/http_client.h"
#include "core/interceptors/gateway_http_error_logging_interceptor.h"
#include "core/interceptors/http_error_logging_interceptor.h"
#include "core/log/log_names.h"
#include "core/services/fallback_secure_store.h"
#include "features/api_server/data/repositories/api_server_repository_impl.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/auth/domain/get_forced_user_id_use_case.h"
#include "features/auth/domain/login_use_case.h"
#include "features/auth/domain/logout_use_case.h"
#include "features/auth/domain/not_authenticated_exception.h"
#include "features/log/data/log_repository_impl.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_deployment_settings.h"

#include <QCoroTask>
#include <QFile>
#include <QStandardPaths>

using namespace std::chrono_literals;

class TestInjectionContainer : public QObject
{
    Q_OBJECT
private:
    ServiceLocator m_locator;

private Q_SLOTS:
    void initTestCase() { QCoro::waitFor(InjectionContainer::init(m_locator, loopbackDeploymentSettings())); }

    void httpClientLookupsYieldSeparatelyConfiguredClients()
    {
        const auto first = m_locator.get<HttpClient>();
        const auto second = m_locator.get<HttpClient>();
        // Distinct pointers show that each get of HttpClient builds a new client.
        QVERIFY(first.get() != second.get());
        for (const auto &client : {first, second}) {
            // Every client from the locator carries the same timeouts, 2 s, 6 s and 6 s, and
            // exactly one interceptor, of the HTTP error logging kind.
            QCOMPARE(client->timeouts(), (HttpTimeouts{2s, 6s, 6s}));
            QCOMPARE(client->interceptors().size(), std::size_t(1));
            QVERIFY(std::dynamic_pointer_cast<HttpErrorLoggingInterceptor>(client->interceptors().front()));
        }
        // The interceptor is built per client too, not shared between them.
        QVERIFY(first->interceptors().front().get() != second->interceptors().front().get());
    }

    void repositoriesAreFreshWrappersOverOneDataSource()
    {
        const auto first =
            std::dynamic_pointer_cast<ApiServerRepositoryImpl>(m_locator.get<IApiServerRepository>());
        const auto second =
            std::dynamic_pointer_cast<ApiServerRepositoryImpl>(m_locator.get<IApiServerRepository>());
        QVERIFY(first && second);
        QVERIFY(first.get() != second.get());
        // Both wrappers hold the same data source, and the config is one instance too. State kept
        // there is shared even though the repository objects are not.
        QCOMPARE(first->source().get(), second->source().get());
        QCOMPARE(m_locator.get<ApiServerConfig>().get(), m_locator.get<ApiServerConfig>().get());
    }

    void gatewayClientHasItsOwnTimeoutsAndLog()
    {
        // Built straight from the locator by the builder function, with 5 s, 20 s and 20 s in
        // place of the default client's timeouts.
        const auto client = buildGatewayHttpClient(m_locator);
        QCOMPARE(client->timeouts(), (HttpTimeouts{5s, 20s, 20s}));
        QCOMPARE(client->interceptors().size(), std::size_t(1));
        QVERIFY(
            std::dynamic_pointer_cast<GatewayHttpErrorLoggingInterceptor>(client->interceptors().front()));
    }

    void mainAndGatewayLogsAreDifferentObjectsWritingDifferentFiles()
    {
        const auto mainLog = m_locator.get<ILogRepository>();
        const auto gatewayLog = m_locator.get<ILogRepository>(LogNames::gatewayLog);
        QVERIFY(mainLog.get() != gatewayLog.get());
        // The unnamed lookup gives the same object each time, so there is one shared main log.
        QCOMPARE(mainLog.get(), m_locator.get<ILogRepository>().get());

        mainLog->logWarning(QStringLiteral("only in main"));
        gatewayLog->logWarning(QStringLiteral("only in gateway"));

        // The files are read back from AppDataLocation/logs/. A file that cannot be opened reads
        // as empty, which then fails the contains checks instead of raising an error.
        const QString logs =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs/");
        const auto read = [&logs](const QString &name) {
            QFile file(logs + name);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        const QString mainText = read(QStringLiteral("main.log"));
        const QString gatewayText = read(QStringLiteral("gateway.log"));
        QVERIFY(mainText.contains(QStringLiteral("only in main")));
        QVERIFY(!mainText.contains(QStringLiteral("only in gateway")));
        QVERIFY(gatewayText.contains(QStringLiteral("only in gateway")));
        QVERIFY(!gatewayText.contains(QStringLiteral("only in main")));
    }

    void sessionStartsLiveWhateverTheLastSessionWas()
    {
        QCOMPARE(m_locator.get<AppSessionConfig>()->dataMode(), AppDataMode::live);
        QCOMPARE(m_locator.get<AppSessionConfig>().get(), m_locator.get<AppSessionConfig>().get());

        // A second locator stands for the next start. Switching the first one to demo afterwards
        // must not reach it, so live mode comes from init and not from state shared between
        // locators.
        ServiceLocator nextStart;
        QCoro::waitFor(InjectionContainer::init(nextStart, loopbackDeploymentSettings()));
        m_locator.get<AppSessionConfig>()->setDataMode(AppDataMode::demo);
        QCOMPARE(nextStart.get<AppSessionConfig>()->dataMode(), AppDataMode::live);
    }

    // Without a keychain sign-in still works, and the forced user id file is off by default.
    void authenticationIsWiredOverTheFallbackStore()
    {
        QVERIFY(std::dynamic_pointer_cast<FallbackSecureStore>(m_locator.get<ISecureStore>()));
        QVERIFY(m_locator.get<LoginUseCase>());
        QVERIFY(m_locator.get<LogoutUseCase>());
        QVERIFY(!m_locator.get<GetForcedUserIdUseCase>()->getForcedUserId());
        // The previous test left m_locator in demo mode, so live is set back first. Asking for the
        // current id must then throw NotAuthenticatedException.
        m_locator.get<AppSessionConfig>()->setDataMode(AppDataMode::live);
        QVERIFY_THROWS_EXCEPTION(NotAuthenticatedException, m_locator.get<GetCurrentIdUseCase>()->execute());
    }

    void cleanupTestCase() { m_locator.reset(); }
};

VELTARO_TEST_MAIN(TestInjectionContainer)
#include "test_injection_container.moc"
