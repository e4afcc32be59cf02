/*
 * Logs out after a confirmation. LogoutUseCase runs through
 * SessionCacheResetController::endSession, and a failure is shown as an error snackbar instead of
 * being thrown.
 */
#include "features/auth/presentation/auth_controller.h"

#include "core/di/service_locator.h"
#include "core/presentation/controllers/common_dialog_controller.h"
#include "core/presentation/controllers/snackbar_controller.h"
#include "features/auth/domain/logout_use_case.h"
#include "features/auth/presentation/session_cache_reset_controller.h"

namespace {

// The use case is fetched from the registry at each call, so endSession receives a plain function
// with no captured state.
QCoro::Task<> logout()
{
    const auto useCase = sl().get<LogoutUseCase>();
    co_await useCase->execute();
}

// Shown over the login page: the account is signed out for this run, but not for the next one.
void reportStoredSessionKept(const std::exception &failure)
{
    SnackbarController::showErrorSnackbar(
        nullptr, failure,
        QStringLiteral("La session enregistrée sur ce poste n'a pas pu être effacée : elle sera rouverte au "
                       "prochain démarrage."));
}

} // namespace

QCoro::Task<bool> AuthController::logoutWithConfirmation(QWidget *context)
{
    // If the confirmation is declined, false is returned and the session is left untouched.
    if (!co_await CommonDialogController::showConfirmationDialog(context))
        co_return false;
    try {
        co_await SessionCacheResetController::endSession(&logout);
    } catch (const std::exception &failure) {
        // Only std::exception is caught. When the failure comes from LogoutUseCase, the in-memory
        // id is already cleared, so false here means this run is signed out while the saved
        // credential may remain.
        reportStoredSessionKept(failure);
        co_return false;
    }
    co_return true;
}
