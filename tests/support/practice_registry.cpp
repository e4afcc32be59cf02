/*
 * Rebuilds the process-wide service locator as a signed-in session has it. The locator is cleared,
 * filled by the application's container with loopback settings, and then pointed at the simulator,
 * with its sample user as the current user and the recording log registered.
 */
#include "support/practice_registry.h"

#include "app/injection_container.h"
#include "core/di/service_locator.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/auth/domain/current_user_service.h"
#include "support/await_task.h"
#include "support/loopback_deployment_settings.h"

bool fillPracticeRegistry(const PracticeSimProcess &sim, const std::shared_ptr<RecordingLogRepository> &log)
{
    sl().reset();
    if (!awaitTask(InjectionContainer::init(sl(), loopbackDeploymentSettings())).succeeded())
        return false;
    sl().registerSingleton<ILogRepository>(log);
    sl().get<ApiServerConfig>()->setServerIp(sim.address());
    sl().get<CurrentUserService>()->setCurrentUserId(PracticeSimProcess::sampleUserId);
    return true;
}
