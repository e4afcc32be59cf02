/*
 * Passes the user id to the repository's initUser and returns that task; the use case adds no
 * checks of its own.
 */
#include "features/api_server/domain/usecases/init_user_use_case.h"

#include "features/api_server/domain/repositories/i_api_server_repository.h"

InitUserUseCase::InitUserUseCase(std::shared_ptr<IApiServerRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<> InitUserUseCase::execute(QString userId)
{
    return m_repository->initUser(std::move(userId));
}
