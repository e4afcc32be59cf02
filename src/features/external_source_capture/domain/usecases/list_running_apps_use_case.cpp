/*
 * Returns the repository's list of programs currently showing a window, unchanged and in the
 * repository's order, with failures passed through.
 */
#include "features/external_source_capture/domain/usecases/list_running_apps_use_case.h"

#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"

ListRunningAppsUseCase::ListRunningAppsUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<QList<RunningAppEntity>> ListRunningAppsUseCase::execute() const
{
    co_return co_await m_repository->listRunningApps();
}
