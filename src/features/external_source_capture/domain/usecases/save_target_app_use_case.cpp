/*
 * Stores the given target program through the repository and completes when the save does; the
 * entity is moved in and failures pass through.
 */
#include "features/external_source_capture/domain/usecases/save_target_app_use_case.h"

#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"

SaveTargetAppUseCase::SaveTargetAppUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<> SaveTargetAppUseCase::execute(TargetAppEntity target) const
{
    co_await m_repository->saveTargetApp(std::move(target));
}
