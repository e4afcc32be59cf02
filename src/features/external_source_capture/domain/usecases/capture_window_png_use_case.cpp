/*
 * Forwards a capture of the whole target window to the repository and returns its PNG bytes, or
 * none, exactly as the repository gives them; failures pass through unchanged.
 */
#include "features/external_source_capture/domain/usecases/capture_window_png_use_case.h"

#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"

CaptureWindowPngUseCase::CaptureWindowPngUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<std::optional<QByteArray>> CaptureWindowPngUseCase::execute(TargetAppEntity target) const
{
    co_return co_await m_repository->captureWindowPng(std::move(target));
}
