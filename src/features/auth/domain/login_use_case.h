#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

class CurrentUserService;
class IAuthRepository;

// Signs in with e-mail and password; the signed-in e-mail becomes the current user id.
class LoginUseCase
{
public:
    LoginUseCase(std::shared_ptr<IAuthRepository> repository,
                 std::shared_ptr<CurrentUserService> currentUser);

    QCoro::Task<> execute(QString email, QString password);

private:
    std::shared_ptr<IAuthRepository> m_repository;
    std::shared_ptr<CurrentUserService> m_currentUser;
};
