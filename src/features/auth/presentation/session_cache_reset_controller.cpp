#include "features/auth/presentation/session_cache_reset_controller.h"

#include "core/di/service_locator.h"
#include "core/presentation/routes/navigator.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/session_state_registry.h"

void SessionCacheResetController::resetAndGoToLogin()
{
    // The real-time channel is disconnected here once it exists.
    if (Navigator *root = Navigator::root())
        root->replaceAll(new LoginPage());
    if (sl().isRegistered<SessionStateRegistry>())
        sl().get<SessionStateRegistry>()->resetAll();
}
