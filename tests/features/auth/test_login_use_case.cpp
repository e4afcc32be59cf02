/*
 * Runs LoginUseCase, LogoutUseCase and LoginWithSavedTokenUseCase against a PracticeSimProcess
 * cloud. Each test builds a fresh Stack, so no signed-in state or saved token carries over between
 * tests. awaitTask turns each coroutine into an outcome, and the test checks its success, value or
 * typed failure together with CurrentUserService and the secure store.
 */
#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_auth_exception.h"
#include "core/di/http_client_builders.h"
#include "core/services/in_memory_secure_store.h"
#include "features/auth/data/auth_data_source_impl.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/login_use_case.h"
#include "features/auth/domain/login_with_saved_token_use_case.h"
#include "features/auth/domain/logout_use_case.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"
#include "support/practice_sim_process.h"

// Sign-in, saved credential and sign-out against the simulator's cloud.
class TestLoginUseCase : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PracticeSimProcess> m_sim;

    // Holds the pieces a test inspects after a use case runs: the token store behind
    // AuthDataSourceImpl, the repository and the current-user holder.
    struct Stack
    {
        std::shared_ptr<InMemorySecureStore> store;
        std::shared_ptr<AuthRepositoryImpl> repository;
        std::shared_ptr<CurrentUserService> currentUser;
    };

    Stack newStack() const
    {
        Stack stack{std::make_shared<InMemorySecureStore>(), nullptr, std::make_shared<CurrentUserService>()};
        // The cloud client gets its own separate store, so stack.store only ever holds what
        // AuthDataSourceImpl writes under tokenKey.
        auto auth = std::make_shared<CloudAuthClient>(buildCloudHttpClient(nullptr), m_sim->cloudConfig(),
                                                      std::make_shared<InMemorySecureStore>());
        stack.repository =
            std::make_shared<AuthRepositoryImpl>(std::make_shared<AuthDataSourceImpl>(auth, stack.store));
        return stack;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<PracticeSimProcess>(PracticeSimProcess::Seed::sample);
        QVERIFY2(m_sim->isRunning(), qPrintable(m_sim->errorText()));
    }

    void login_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("failureCode"); // empty: success
        QTest::newRow("right password") << PracticeSimProcess::sampleAccountPassword << "";
        // The cloud reports this failure as "wrong-password", which is read back through
        // CloudAuthException::code.
        QTest::newRow("wrong password") << "mauvais"
                                        << "wrong-password";
    }

    void login()
    {
        QFETCH(QString, password);
        QFETCH(QString, failureCode);
        // A fresh Stack per row keeps the failing row from seeing the token saved by the
        // succeeding one.
        const Stack stack = newStack();
        const auto outcome = awaitTask(LoginUseCase(stack.repository, stack.currentUser)
                                           .execute(PracticeSimProcess::sampleUserId, password));
        if (failureCode.isEmpty()) {
            QVERIFY(outcome.succeeded());
            QCOMPARE(stack.currentUser->currentUserId(), PracticeSimProcess::sampleUserId);
            // A successful sign-in saves the token; a failed one must leave both the user id and
            // the store empty.
            QVERIFY(stack.store->contains(AuthDataSourceImpl::tokenKey));
        } else {
            QCOMPARE(outcome.failureAs<CloudAuthException>()->code(), failureCode);
            QVERIFY(stack.currentUser->currentUserId().isEmpty());
            QVERIFY(!stack.store->contains(AuthDataSourceImpl::tokenKey));
        }
    }

    void logoutForgetsUserAndSavedToken()
    {
        const Stack stack = newStack();
        QVERIFY(awaitTask(
                    LoginUseCase(stack.repository, stack.currentUser)
                        .execute(PracticeSimProcess::sampleUserId, PracticeSimProcess::sampleAccountPassword))
                    .succeeded());
        QVERIFY(awaitTask(LogoutUseCase(stack.repository, stack.currentUser).execute()).succeeded());
        QVERIFY(stack.currentUser->currentUserId().isEmpty());
        QVERIFY(!stack.store->contains(AuthDataSourceImpl::tokenKey));
        // After logout, the repository no longer reports a signed-in e-mail either.
        QVERIFY(!stack.repository->getCurrentUserEmail());
    }

    void savedTokenMissingGivesFalse()
    {
        const Stack stack = newStack();
        // With nothing stored under tokenKey, the saved-token sign-in does not fail; it succeeds
        // with false.
        const auto outcome = awaitTask(LoginWithSavedTokenUseCase(stack.repository).execute());
        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, false);
    }
};

VELTARO_TEST_MAIN(TestLoginUseCase)
#include "test_login_use_case.moc"
