/*
 * Hands the repository's photograph listing to the caller unchanged, keeping the gateway's order
 * and letting any failure propagate.
 */
#include "features/gateway/domain/usecases/get_camera_files_use_case.h"

#include "features/gateway/domain/repositories/i_gateway_repository.h"

GetCameraFilesUseCase::GetCameraFilesUseCase(std::shared_ptr<IGatewayRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<QList<CameraFileEntity>> GetCameraFilesUseCase::execute()
{
    return m_repository->getCameraFiles();
}
