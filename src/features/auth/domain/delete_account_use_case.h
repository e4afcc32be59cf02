#pragma once

#include <QCoroTask>

#include <memory>

class CurrentUserService;
class IAuthRepository;

// No screen deletes an account and the cloud client has no deletion call: this ends the session
// on this workstation (sign-out, saved credential deleted, current user id emptied) and nothing
// more. The account itself is deleted by the practice's administrator.
class DeleteAccountUseCase
{
public:
    DeleteAccountUseCase(std::shared_ptr<IAuthRepository> repository,
                         std::shared_ptr<CurrentUserService> currentUser);

    QCoro::Task<> execute();

private:
    std::shared_ptr<IAuthRepository> m_repository;
    std::shared_ptr<CurrentUserService> m_currentUser;
};
