/*
 * Forwards the screen capture permission question to the repository and returns its answer as it
 * comes; any failure from the repository passes through to the caller.
 */
#include "features/external_source_capture/domain/usecases/has_screen_capture_permission_use_case.h"

#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"

HasScreenCapturePermissionUseCase::HasScreenCapturePermissionUseCase(
    std::shared_ptr<IExternalSourceCaptureRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<bool> HasScreenCapturePermissionUseCase::execute() const
{
    co_return co_await m_repository->hasScreenCapturePermission();
}
