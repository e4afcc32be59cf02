#include "features/auth/presentation/auth_controller.h"

#include "core/di/service_locator.h"
#include "core/presentation/controllers/common_dialog_controller.h"
#include "features/auth/domain/logout_use_case.h"
#include "features/auth/presentation/session_cache_reset_controller.h"

QCoro::Task<bool> AuthController::logoutWithConfirmation(QWidget *context)
{
    if (!CommonDialogController::showConfirmationDialog(context))
        co_return false;
    co_await sl().get<LogoutUseCase>()->execute();
    SessionCacheResetController::resetAndGoToLogin();
    co_return true;
}
