#include "features/api_server/application/api_server_check_heartbeat_application_service.h"

#include "core/state/state_scope.h"
#include "features/api_server/application/api_server_heartbeat_controller.h"
#include "features/api_server/domain/api_server_config.h"
#include "features/api_server/domain/repositories/i_api_server_repository.h"

#include <QPointer>

#include <utility>

ApiServerCheckHeartbeatApplicationService::ApiServerCheckHeartbeatApplicationService(
    std::shared_ptr<ApiServerConfig> config, std::shared_ptr<IApiServerRepository> repository,
    std::shared_ptr<ApiServerHeartbeatController> controller)
    : m_config(std::move(config))
    , m_repository(std::move(repository))
    , m_controller(std::move(controller))
{}

QCoro::Task<> ApiServerCheckHeartbeatApplicationService::execute(StateScope &scope)
{
    if (!m_config->serverIp())
        co_return;
    // Held by the frame: the status request may outlast a registry reset.
    const std::shared_ptr<ApiServerConfig> config = m_config;
    const std::shared_ptr<IApiServerRepository> repository = m_repository;
    const std::shared_ptr<ApiServerHeartbeatController> controller = m_controller;
    const QPointer<StateScope> scopeAlive(&scope);
    try {
        co_await repository->getStatus();
    } catch (...) {
        co_return; // not answering: the last heartbeat ages
    }
    // The address may have changed while the server answered: the heartbeat names the current one.
    if (const std::optional<QString> serverIp = config->serverIp(); serverIp && scopeAlive)
        controller->setHeartbeatStatus(*scopeAlive, *serverIp);
}
