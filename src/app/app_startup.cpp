#include "app/app_startup.h"

#include "app/app_theme_data.h"
#include "app/background_managers.h"
#include "app/injection_container.h"
#include "app/localization_setup.h"
#include "app/main_app.h"
#include "app/main_window.h"
#include "app/veltaro_application.h"
#include "app/welcome_page.h"
#include "core/config/deployment_settings.h"
#include "core/di/service_locator.h"
#include "core/services/version_service.h"
#include "core/utils/guarded_zone.h"
#include "features/log/domain/i_log_repository.h"

#include "core/utils/app_exception.h"

#include <QMessageBox>
#include <QProcessEnvironment>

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
        LocalizationSetup::apply(m_application);
        setupFirebase();
        co_await setupAutoUpdater();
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

void AppStartup::setupFirebase()
{
    const auto settings = m_locator.get<DeploymentSettings>();
    if (!settings->cloud.isConfigured())
        m_locator.get<ILogRepository>()->logInfo(
            QStringLiteral("Cloud project not configured: errors are written to the log files only"));
}

QCoro::Task<> AppStartup::setupAutoUpdater()
{
    // The update feed reader takes its place here once it exists.
    co_return;
}

void AppStartup::showMainApp()
{
    AppThemeData::apply(m_application);
    const auto version = m_locator.get<VersionService>();
    auto *app = new MainApp(buildBackgroundManagerStack(m_locator), new WelcomePage(version->versionText()));
    m_window = std::make_unique<MainWindow>(app);
    m_window->configureDesktopWindow();
}
