/*
 * Binds the access point's address to a repository, so callers check reachability without knowing
 * that address. execute only awaits the repository's answer for the stored address.
 */
#include "features/connectivity/domain/usecases/is_reachable_use_case.h"

#include "features/connectivity/domain/repositories/i_access_point_repository.h"

IsReachableUseCase::IsReachableUseCase(std::shared_ptr<IAccessPointRepository> repository,
                                       QString accessPointIp)
    : m_repository(std::move(repository))
    , m_accessPointIp(std::move(accessPointIp))
{}

QCoro::Task<bool> IsReachableUseCase::execute() const
{
    co_return co_await m_repository->isReachable(m_accessPointIp);
}
