/*
 * The current id is cleared even when the repository's logout throws, and that exception is then
 * rethrown to the caller.
 */
#pragma once

#include <QCoroTask>

#include <memory>

class CurrentUserService;
class IAuthRepository;

// Signs out and forgets the current user id.
class LogoutUseCase
{
public:
    LogoutUseCase(std::shared_ptr<IAuthRepository> repository,
                  std::shared_ptr<CurrentUserService> currentUser);

    QCoro::Task<> execute();

private:
    std::shared_ptr<IAuthRepository> m_repository;
    std::shared_ptr<CurrentUserService> m_currentUser;
};
