/*
 * Declares the use case that looks for the practice server and hands every search to the discovery
 * repository it holds.
 */
#pragma once

#include "features/api_server/domain/repositories/i_server_discovery_repository.h"

#include <memory>

class DiscoverServerUseCase
{
public:
    explicit DiscoverServerUseCase(std::shared_ptr<IServerDiscoveryRepository> repository);
    QCoro::Task<std::optional<QString>> execute(DiscoveryProgress onProgress = {});

private:
    std::shared_ptr<IServerDiscoveryRepository> m_repository;
};
