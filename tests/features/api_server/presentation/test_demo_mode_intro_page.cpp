/*
 * Drives DemoModeIntroPage inside a real MainApp window. The page waits through a preparation time
 * given by a callable, then shows a start button that switches the session to demo mode and
 * replaces the navigation stack with HomePage. A failed start leaves the page up with an error
 * toast, and the back arrow either pops to the page underneath or creates a new LoginPage.
 * initTestCase must run InjectionContainer::init before any Demo is built, because Demo takes its
 * services from sl().
 */
#include "app/injection_container.h"
#include "app/main_app.h"
#include "core/config/app_session_config.h"
#include "core/di/service_locator.h"
#include "core/presentation/routes/navigator.h"
#include "core/presentation/widgets/error_toast.h"
#include "core/presentation/widgets/toast_host.h"
#include "core/services/in_memory_secure_store.h"
#include "features/api_server/application/api_server_web_socket_service.h"
#include "features/api_server/application/demo_mode_session_service.h"
#include "features/api_server/data/datasources/api_server_demo_data_source_impl.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/presentation/demo_mode_intro_page.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/get_current_id_use_case.h"
#include "features/auth/domain/logout_use_case.h"
#include "features/auth/presentation/login_page.h"
#include "features/home/presentation/home_page.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/loopback_deployment_settings.h"
#include "support/recording_log_repository.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

// Each test gets fresh config objects shared with the service, so changes to data mode and server
// address can be checked in isolation.
struct Demo
{
    std::shared_ptr<AppSessionConfig> mode = std::make_shared<AppSessionConfig>();
    std::shared_ptr<ApiServerConfig> server = std::make_shared<ApiServerConfig>();
    std::shared_ptr<DemoModeSessionService> service;

    // The default empty seed builder is handed to the demo data source as is;
    // aFailedStartStaysOnTheScreenWithTheError passes one that points at a missing asset folder.
    explicit Demo(ApiServerDemoDataSourceImpl::SeedBuilder seed = {})
    {
        service = std::make_shared<DemoModeSessionService>(
            mode, server, std::make_shared<ApiServerDemoDataSourceImpl>(std::move(seed)),
            sl().get<CurrentUserService>(), sl().get<LogoutUseCase>(), sl().get<ApiServerWebSocketService>());
    }
};

// The window has a fixed size so screenshots are comparable, and it is shown because isVisible
// checks on child widgets only hold in a shown window.
std::unique_ptr<MainApp> openApp(QWidget *firstPage)
{
    auto app = std::make_unique<MainApp>(BackgroundManagerStack{}, firstPage);
    app->resize(1280, 720);
    app->show();
    return app;
}

template <typename T> T *child(QWidget *page, const QString &objectName)
{
    return page->findChild<T *>(objectName);
}

bool shown(QWidget *page, const QString &objectName)
{
    auto *widget = child<QWidget>(page, objectName);
    // A missing widget reads as not shown instead of dereferencing null.
    return widget && widget->isVisible();
}

QToolButton *backArrow(QWidget *page)
{
    for (QToolButton *button : page->findChildren<QToolButton *>())
        if (button->accessibleName() == QStringLiteral("Retour"))
            return button;
    return nullptr;
}

// Lets the page fade in and the action area settle before a picture is taken.
void settle()
{
    // Waits for the cross-fade plus a 150 ms margin.
    QTest::qWait(int((DemoModeIntroPage::crossFadeDuration + 150ms).count()));
}

} // namespace

class TestDemoModeIntroPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(awaitTask(InjectionContainer::init(sl(), loopbackDeploymentSettings())).succeeded());
        sl().registerSingleton<ILogRepository>(std::make_shared<RecordingLogRepository>());
        sl().registerSingleton<ISecureStore>(std::make_shared<InMemorySecureStore>());
    }

    void cleanupTestCase() { sl().reset(); }

    void thePreparationShowsUntilItsTimeIsOver()
    {
        Demo demo;
        // A 60 s preparation time keeps the page in its waiting state for the whole test.
        auto *page = new DemoModeIntroPage(demo.service, [] { return 60s; });
        const auto app = openApp(page);
        settle();

        QVERIFY(shown(page, QStringLiteral("demoIntroProgress")));
        QCOMPARE(child<QProgressBar>(page, QStringLiteral("demoIntroProgress"))->maximum(),
                 0); // indeterminate
        QVERIFY(shown(page, QStringLiteral("demoIntroWaitingText")));
        QCOMPARE(child<QLabel>(page, QStringLiteral("demoIntroWaitingText"))->text(),
                 QStringLiteral("Merci de patienter…"));
        QCOMPARE(child<QLabel>(page, QStringLiteral("demoIntroTitle"))->text(),
                 QStringLiteral("Préparation de la démo"));
        QCOMPARE(child<QLabel>(page, QStringLiteral("demoIntroText"))->text(),
                 QStringLiteral("Vous parcourez un jeu de données d’exemple, local et non sauvegardé. Tout "
                                "disparaît dès que vous quittez."));
        QVERIFY(!shown(page, QStringLiteral("demoIntroStartButton")));
        QVERIFY(backArrow(page) && backArrow(page)->isEnabled());
        QVERIFY(!page->isReady());
        // Calling start() before the page is ready must do nothing: isStarting stays false and the
        // data mode stays live.
        page->start(); // nothing to start yet
        QVERIFY(!page->isStarting());
        QCOMPARE(demo.mode->dataMode(), AppDataMode::live);
        QVERIFY(app->grab().save(QStringLiteral("/tmp/demo_intro_waiting.png")));
    }

    void startingOpensTheHomeScreenInDemoMode()
    {
        Demo demo;
        // A zero preparation time makes the page ready as soon as the event loop runs.
        auto *page = new DemoModeIntroPage(demo.service, [] { return 0ms; });
        const auto app = openApp(new QLabel(QStringLiteral("Connexion")));
        // Pushing over a placeholder page gives a depth of 2, so depth 1 after starting proves the
        // home page replaced the stack instead of being pushed.
        app->navigator()->push(page);

        // Readiness arrives through the event loop, so it is polled.
        QTRY_VERIFY(page->isReady());
        settle();
        QVERIFY(!shown(page, QStringLiteral("demoIntroWaiting")));
        auto *start = child<QPushButton>(page, QStringLiteral("demoIntroStartButton"));
        QVERIFY(start->isVisible() && start->isEnabled());
        QCOMPARE(start->text(), QStringLiteral("Démarrer la démo"));
        QCOMPARE(start->accessibleName(), QStringLiteral("Démarrer la démo"));
        QVERIFY(app->grab().save(QStringLiteral("/tmp/demo_intro_ready.png")));

        QTest::mouseClick(start, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<HomePage *>(app->navigator()->currentPage()));
        QCOMPARE(app->navigator()->depth(), 1);
        QCOMPARE(qobject_cast<HomePage *>(app->navigator()->currentPage())->userId(),
                 GetCurrentIdUseCase::demoUserId);
        QCOMPARE(demo.mode->dataMode(), AppDataMode::demo);
        // A successful start points the server config at "demo" and switches the data mode to
        // demo.
        QCOMPARE(demo.server->serverIp(), std::optional(QStringLiteral("demo")));
        QVERIFY(app->toastHost()->toasts().isEmpty());
    }

    void aFailedStartStaysOnTheScreenWithTheError()
    {
        // The seed points at an asset folder that does not exist, so starting fails, and the
        // toast's copy text names the missing asset file.
        Demo demo([] {
            return ApiServerDemoSeed(QDateTime::currentDateTime(),
                                     QStringLiteral("/nonexistent-demo-assets/"));
        });
        auto *page = new DemoModeIntroPage(demo.service, [] { return 0ms; });
        const auto app = openApp(new QLabel(QStringLiteral("Connexion")));
        app->navigator()->push(page);
        QTRY_VERIFY(page->isReady());

        child<QPushButton>(page, QStringLiteral("demoIntroStartButton"))->click();
        QTRY_COMPARE(app->toastHost()->toasts().size(), 1);
        const auto *toast = qobject_cast<ErrorToast *>(app->toastHost()->toasts().first());
        QVERIFY(toast);
        QVERIFY2(toast->copyText().contains(QStringLiteral("claire_v1_02.jpg")),
                 qPrintable(toast->copyText()));
        // After the failure the page stays current, its controls are enabled again and the data
        // mode is still live.
        QCOMPARE(app->navigator()->currentPage(), page);
        QVERIFY(!page->isStarting());
        QVERIFY(child<QPushButton>(page, QStringLiteral("demoIntroStartButton"))->isEnabled());
        QVERIFY(backArrow(page)->isEnabled());
        QCOMPARE(demo.mode->dataMode(), AppDataMode::live);
    }

    void theDemoButtonOpensTheScreenOverTheLoginScreenAndBackReturnsToIt()
    {
        auto *login = new LoginPage();
        const auto app = openApp(login);
        // The click waits until the login page has finished its automatic sign-in attempt.
        QTRY_VERIFY(!login->isAutoSigningIn());

        child<QPushButton>(login, QStringLiteral("demoButton"))->click();
        auto *intro = qobject_cast<DemoModeIntroPage *>(app->navigator()->currentPage());
        QVERIFY(intro);
        QCOMPARE(app->navigator()->depth(), 2);
        const QPointer<DemoModeIntroPage> watched(intro);

        QTest::mouseClick(backArrow(intro), Qt::LeftButton);
        QCOMPARE(app->navigator()->currentPage(), login);
        QCOMPARE(app->navigator()->depth(), 1);
        QTRY_VERIFY(!watched);
    }

    // With the intro page at the root, back has nothing to pop, so a new LoginPage takes its place
    // at depth 1 and the intro page is deleted.
    void backWithNothingUnderneathOpensANewLoginScreen()
    {
        Demo demo;
        auto *page = new DemoModeIntroPage(demo.service, [] { return 60s; });
        const auto app = openApp(page);
        const QPointer<DemoModeIntroPage> watched(page);

        backArrow(page)->click();
        QVERIFY(qobject_cast<LoginPage *>(app->navigator()->currentPage()));
        QCOMPARE(app->navigator()->depth(), 1);
        QTRY_VERIFY(!watched);
    }
};

VELTARO_TEST_MAIN(TestDemoModeIntroPage)
#include "test_demo_mode_intro_page.moc"
