/*
 * Passes the deletion of one photograph straight to the gateway repository, so any failure reaches
 * whoever awaits the returned task.
 */
#include "features/gateway/domain/usecases/delete_camera_file_use_case.h"

#include "features/gateway/domain/repositories/i_gateway_repository.h"

DeleteCameraFileUseCase::DeleteCameraFileUseCase(std::shared_ptr<IGatewayRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<> DeleteCameraFileUseCase::fromPath(QString fullPath)
{
    return m_repository->deleteCameraFile(std::move(fullPath));
}
