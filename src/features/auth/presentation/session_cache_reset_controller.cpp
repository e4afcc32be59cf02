/*
 * Sends every screen back to a new login page and resets the registered session state; endSession
 * runs a sign-out supplied by the caller between those two steps. When no SessionStateRegistry is
 * registered, closing and resetting are skipped and only the navigation happens.
 */
#include "features/auth/presentation/session_cache_reset_controller.h"

#include "core/di/service_locator.h"
#include "core/presentation/routes/navigator.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/session_state_registry.h"

void SessionCacheResetController::resetAndGoToLogin()
{
    // Navigation, with its closers, comes before the state reset.
    goToLogin();
    resetSessionState();
}

QCoro::Task<> SessionCacheResetController::endSession(std::function<QCoro::Task<>()> signOut)
{
    goToLogin();
    std::exception_ptr failure;
    try {
        co_await signOut();
    } catch (...) {
        failure = std::current_exception();
    }
    // The reset runs whether or not signOut threw; its failure is rethrown only after the reset.
    resetSessionState();
    if (failure)
        std::rethrow_exception(failure);
}

void SessionCacheResetController::goToLogin()
{
    if (sl().isRegistered<SessionStateRegistry>())
        sl().get<SessionStateRegistry>()->closeAll();
    if (Navigator *root = Navigator::root())
        root->replaceAll(new LoginPage());
}

void SessionCacheResetController::resetSessionState()
{
    if (sl().isRegistered<SessionStateRegistry>())
        sl().get<SessionStateRegistry>()->resetAll();
}
