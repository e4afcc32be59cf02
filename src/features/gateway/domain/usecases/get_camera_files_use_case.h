#pragma once

#include "features/gateway/domain/entities/camera_file_entity.h"

#include <QCoroTask>
#include <QList>

#include <memory>

class IGatewayRepository;

// The photographs waiting in the gateway's memory, in the gateway's order.
class GetCameraFilesUseCase
{
public:
    explicit GetCameraFilesUseCase(std::shared_ptr<IGatewayRepository> repository);

    QCoro::Task<QList<CameraFileEntity>> execute();

private:
    std::shared_ptr<IGatewayRepository> m_repository;
};
