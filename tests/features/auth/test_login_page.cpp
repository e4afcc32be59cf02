/*
 * Drives the real LoginPage offscreen inside a Navigator. The auth stack is wired to the cloud of
 * a PracticeSimProcess that initTestCase starts once, and it is registered as singletons in the
 * service locator. The single test walks the screen through its states: the restored-session
 * check, a failed submission with a wrong password, then a successful one that replaces the page.
 * PNG captures of each state are written to a fixed folder under /tmp for inspection.
 */
#include "core/cloud/cloud_auth_client.h"
#include "core/di/http_client_builders.h"
#include "core/di/service_locator.h"
#include "core/presentation/routes/navigator.h"
#include "core/services/in_memory_secure_store.h"
#include "core/services/version_service.h"
#include "features/auth/data/auth_data_source_impl.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/get_forced_user_id_use_case.h"
#include "features/auth/domain/login_use_case.h"
#include "features/auth/domain/login_with_saved_token_use_case.h"
#include "features/auth/presentation/login_page.h"
#include "support/isolated_user_folders.h"
#include "support/practice_sim_process.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

// The login screen offscreen against the simulator's cloud; screenshots in /tmp/veltaro-login.
class TestLoginPage : public QObject
{
    Q_OBJECT
private:
    // Kept alive for the whole test case so the simulator's cloud keeps answering.
    std::unique_ptr<PracticeSimProcess> m_sim;
    // Held so that signIn can read the id that LoginUseCase stores after a successful sign-in.
    std::shared_ptr<CurrentUserService> m_currentUser;

    static void save(QWidget *widget, const QString &name)
    {
        QDir().mkpath(QStringLiteral("/tmp/veltaro-login"));
        // QVERIFY inside a helper returns only from the helper, so a failed save is recorded as a
        // failure but signIn goes on.
        QVERIFY(widget->grab().save(QStringLiteral("/tmp/veltaro-login/%1.png").arg(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample);
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
        auto auth = std::make_shared<CloudAuthClient>(buildCloudHttpClient(nullptr), m_sim->cloudConfig(),
                                                      std::make_shared<InMemorySecureStore>());
        auto repository = std::make_shared<AuthRepositoryImpl>(
            std::make_shared<AuthDataSourceImpl>(auth, std::make_shared<InMemorySecureStore>()));
        m_currentUser = std::make_shared<CurrentUserService>();
        sl().registerSingleton<IAuthRepository>(repository);
        sl().registerSingleton(m_currentUser);
        sl().registerSingleton(std::make_shared<LoginUseCase>(repository, m_currentUser));
        sl().registerSingleton(std::make_shared<LoginWithSavedTokenUseCase>(repository));
        // The forced-id file is disabled and given no log.
        sl().registerSingleton(std::make_shared<GetForcedUserIdUseCase>(false, nullptr));
        sl().registerSingleton(std::make_shared<VersionService>(QStringLiteral("1.4.0"), QStringLiteral("57"),
                                                                QStringLiteral("stable")));
    }

    void signIn()
    {
        Navigator navigator;
        // Navigator keeps a static root; it points at this stack-local navigator and is cleared at
        // the end of signIn so it is not left dangling.
        Navigator::setRoot(&navigator);
        auto *next = new QLabel(QStringLiteral("recherche"));
        // The factory hands back the label that a successful sign-in is expected to show next.
        auto *page = new LoginPage([next] { return next; });
        navigator.push(page);
        navigator.resize(480, 720);
        navigator.QWidget::show();
        QTest::qWait(200); // the restored session step finds nothing saved
        // QTRY_VERIFY polls until the page leaves its automatic sign-in state, which must happen
        // before the form is used.
        QTRY_VERIFY(!page->isAutoSigningIn());
        QVERIFY(page->findChild<QLineEdit *>(QStringLiteral("emailField"))->isVisible());
        save(page, QStringLiteral("login-empty"));

        auto *email = page->findChild<QLineEdit *>(QStringLiteral("emailField"));
        auto *password = page->findChild<QLineEdit *>(QStringLiteral("passwordField"));
        auto *submit = page->findChild<QPushButton *>(QStringLiteral("submitButton"));
        QTest::keyClicks(email, PracticeSimProcess::sampleUserId);
        QTest::keyClicks(password, QStringLiteral("mauvais"));
        QSignalSpy submitting(page, &LoginPage::submittingChanged);
        // Two clicks plus a direct submitLogin call: only one submission may start, and the spy
        // count below confirms it.
        QTest::mouseClick(submit, Qt::LeftButton);
        QTest::mouseClick(submit, Qt::LeftButton);
        page->submitLogin();
        // While a submission runs, both fields are read-only, so the credentials cannot change
        // during the request.
        QVERIFY(page->isSubmitting() && email->isReadOnly() && password->isReadOnly());
        save(page, QStringLiteral("login-submitting"));
        QTRY_VERIFY(!page->isSubmitting());
        QCOMPARE(submitting.count(), 2); // one submission: on, then off
        // The cloud's wrong-password code reaches the page as the French text from
        // AuthErrorUtility, and the typed e-mail is kept for a retry.
        QCOMPARE(page->errorMessage(), QStringLiteral("Le mot de passe est incorrect."));
        QCOMPARE(email->text(), PracticeSimProcess::sampleUserId);
        save(page, QStringLiteral("login-error"));

        // The trailing blank is not sent.
        password->clear();
        QTest::keyClicks(password, PracticeSimProcess::sampleAccountPassword + QStringLiteral(" "));
        const QPointer<LoginPage> login(page);
        // Return in the password field submits without the button.
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_COMPARE(navigator.currentPage(), next);
        // Replaced by the next page, and released with it.
        QTRY_VERIFY(!login);
        QCOMPARE(m_currentUser->currentUserId(), PracticeSimProcess::sampleUserId);
        Navigator::setRoot(nullptr);
    }
};

VELTARO_TEST_MAIN(TestLoginPage)
#include "test_login_page.moc"
