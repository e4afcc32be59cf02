/*
 * Brings up a demo session for widget tests. start fills the service locator with the loopback
 * deployment, enters demo mode, and then builds the root navigator. Each step must succeed before
 * the next runs. stop releases the navigator before emptying the locator.
 */
#include "support/demo_screen.h"

#include "app/injection_container.h"
#include "core/di/service_locator.h"
#include "core/state/state_scope.h"
#include "features/api_server/application/demo_mode_session_service.h"
#include "support/await_task.h"
#include "support/loopback_deployment_settings.h"
#include "support/root_navigator.h"
#include "support/toast_texts.h"

bool DemoScreen::start()
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    if (!awaitTask(InjectionContainer::init(sl(), loopbackDeploymentSettings())).succeeded())
        return false;
    if (!awaitTask(sl().get<DemoModeSessionService>()->enterDemoMode()).succeeded())
        return false;
    // The scope is owned by the locator, so this pointer is only valid until stop resets it.
    m_scope = sl().get<StateScope>().get();
    m_navigator = newRootNavigator();
    return true;
}

void DemoScreen::stop()
{
    // The navigator goes first, while the services it was built over are still registered.
    m_navigator.reset();
    sl().reset();
}

void DemoScreen::screenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELTARO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(600); // the page's fade-in and the first thumbnails
    widget->window()->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QStringList DemoScreen::toastTexts() const
{
    // The leading :: calls the free function rather than this member.
    return ::toastTexts(m_navigator.get());
}
