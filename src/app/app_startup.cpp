#include "app/app_startup.h"

#include "app/background_managers.h"
#include "app/injection_container.h"
#include "app/localization_setup.h"
#include "app/main_app.h"
#include "app/main_window.h"
#include "app/veltaro_application.h"
#include "core/config/deployment_settings.h"
#include "core/di/service_locator.h"
#include "core/log/i_log_repository.h"
#include "core/presentation/theme/app_theme_data.h"
#include "core/services/version_service.h"
#include "core/utils/guarded_zone.h"
#include "features/auth/presentation/login_page.h"
#include "host/plugin_loader.h"

#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_config.h"
#include "core/log/log_names.h"
#include "core/utils/app_exception.h"
#include "features/log/data/cloud_log_sink.h"
#include "features/log/data/log_repository_impl.h"

#include <QMessageBox>
#include <QProcessEnvironment>

namespace {

// The start-up log texts, one place to read them.
QString cloudNotConfiguredText()
{
    return QStringLiteral("Cloud project not configured: errors are written to the log files only");
}

QString sessionNotRestoredText()
{
    return QStringLiteral("The cloud session could not be restored");
}

} // namespace

AppStartup::AppStartup(VeltaroApplication &application, ServiceLocator &locator)
    : m_application(application)
    , m_locator(locator)
{}

AppStartup::~AppStartup() = default;

QCoro::Task<> AppStartup::run()
{
    try {
        co_await InjectionContainer::init(
            m_locator, DeploymentSettings::fromEnvironment(QProcessEnvironment::systemEnvironment()));
        installErrorReporting();
        // Before the first screen, so that every channel a screen calls is already served.
        m_locator.get<PluginLoader>()->loadBesideExecutable();
        LocalizationSetup::apply(m_application);
        co_await setupFirebase();
        showMainApp();
    } catch (const std::exception &error) {
        // Without its registry the client can show nothing: say so rather than idle without a window.
        GuardedZone::report(QStringLiteral("Unhandled error"), std::current_exception());
        QMessageBox::critical(nullptr, QStringLiteral("Veltaro"),
                              QStringLiteral("Veltaro n'a pas pu démarrer : %1").arg(errorText(error)));
        QCoreApplication::exit(1);
    }
}

void AppStartup::installErrorReporting()
{
    // From here on, whatever nobody caught lands in the main log instead of the console.
    GuardedZone::setReporter([log = m_locator.get<ILogRepository>()](
                                 const QString &message, const std::exception *error,
                                 const StackTrace &stack) { log->logException(message, error, stack); });
}

QCoro::Task<> AppStartup::setupFirebase()
{
    const auto log = m_locator.get<ILogRepository>();
    if (!m_locator.get<CloudConfig>()->isConfigured()) {
        log->logInfo(cloudNotConfiguredText());
        co_return;
    }
    // Errors of both logs reach the cloud from here on, as soon as someone is signed in.
    const auto sink = m_locator.get<CloudLogSink>();
    for (const auto &repository : {log, m_locator.get<ILogRepository>(LogNames::gatewayLog)})
        if (const auto impl = std::dynamic_pointer_cast<LogRepositoryImpl>(repository))
            impl->attachCloudSink(sink);
    try {
        co_await m_locator.get<CloudAuthClient>()->restoreSession();
    } catch (const std::exception &failure) {
        log->logWarning(sessionNotRestoredText(), &failure);
    }
}

void AppStartup::showMainApp()
{
    AppThemeData::apply(m_application);
    auto *app = new MainApp(buildBackgroundManagerStack(m_locator), new LoginPage());
    m_window = std::make_unique<MainWindow>(app);
    m_window->configureDesktopWindow();
}
