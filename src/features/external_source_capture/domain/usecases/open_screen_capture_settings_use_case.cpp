/*
 * Asks the repository to open the system's screen capture permission page and completes when that
 * call does; failures pass through unchanged.
 */
#include "features/external_source_capture/domain/usecases/open_screen_capture_settings_use_case.h"

#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"

OpenScreenCaptureSettingsUseCase::OpenScreenCaptureSettingsUseCase(
    std::shared_ptr<IExternalSourceCaptureRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<> OpenScreenCaptureSettingsUseCase::execute() const
{
    co_await m_repository->openScreenCaptureSettings();
}
