/*
 * Returns the repository's task for one photograph's bytes unchanged, so the caller's co_await
 * receives either the bytes or the repository's failure.
 */
#include "features/gateway/domain/usecases/download_camera_file_use_case.h"

#include "features/gateway/domain/repositories/i_gateway_repository.h"

DownloadCameraFileUseCase::DownloadCameraFileUseCase(std::shared_ptr<IGatewayRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<QByteArray> DownloadCameraFileUseCase::fromPath(QString fullPath)
{
    return m_repository->downloadCameraFile(std::move(fullPath));
}
