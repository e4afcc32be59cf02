/*
 * Forwards discovery to the repository, passing the progress callback on unchanged and returning
 * the repository's task.
 */
#include "features/api_server/domain/usecases/discover_server_use_case.h"

DiscoverServerUseCase::DiscoverServerUseCase(std::shared_ptr<IServerDiscoveryRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<std::optional<QString>> DiscoverServerUseCase::execute(DiscoveryProgress onProgress)
{
    return m_repository->discoverServer(std::move(onProgress));
}
