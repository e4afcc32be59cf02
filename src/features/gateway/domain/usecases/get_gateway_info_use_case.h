#pragma once

#include "features/gateway/domain/entities/gateway_info_entity.h"

#include <QCoroTask>

#include <memory>

class IGatewayRepository;

// The gateway's description: the device, its version and battery, and the attached camera.
class GetGatewayInfoUseCase
{
public:
    explicit GetGatewayInfoUseCase(std::shared_ptr<IGatewayRepository> repository);

    QCoro::Task<GatewayInfoEntity> execute();

private:
    std::shared_ptr<IGatewayRepository> m_repository;
};
