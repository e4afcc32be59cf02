/*
 * Stores the given area through the repository and completes when the save does; the area is moved
 * in and a save failure passes through.
 */
#include "features/external_source_capture/domain/usecases/save_capture_area_use_case.h"

#include "features/external_source_capture/domain/repositories/i_external_source_capture_repository.h"

SaveCaptureAreaUseCase::SaveCaptureAreaUseCase(std::shared_ptr<IExternalSourceCaptureRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<> SaveCaptureAreaUseCase::execute(CaptureAreaEntity area) const
{
    co_await m_repository->saveCaptureArea(std::move(area));
}
