/*
 * Forwards the request for the gateway's description to the shared repository and returns its
 * task, so failures surface where it is awaited.
 */
#include "features/gateway/domain/usecases/get_gateway_info_use_case.h"

#include "features/gateway/domain/repositories/i_gateway_repository.h"

GetGatewayInfoUseCase::GetGatewayInfoUseCase(std::shared_ptr<IGatewayRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<GatewayInfoEntity> GetGatewayInfoUseCase::execute()
{
    return m_repository->getGatewayInfo();
}
