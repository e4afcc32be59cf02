/*
 * Reads the stored capture area through the repository and returns it unchanged, none when nothing
 * was saved yet; a load failure passes through.
 */
#include "features/external_source_capture/domain/usecases/load_capture_area_use_case.h"

#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"

LoadCaptureAreaUseCase::LoadCaptureAreaUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<std::optional<CaptureAreaEntity>> LoadCaptureAreaUseCase::execute() const
{
    co_return co_await m_repository->loadCaptureArea();
}
