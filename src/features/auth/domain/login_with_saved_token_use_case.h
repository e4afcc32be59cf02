#pragma once

#include <QCoroTask>

#include <memory>

class IAuthRepository;

// Signs in with the credential saved at the last sign-in; false when that did not work.
class LoginWithSavedTokenUseCase
{
public:
    explicit LoginWithSavedTokenUseCase(std::shared_ptr<IAuthRepository> repository);

    QCoro::Task<bool> execute();

private:
    std::shared_ptr<IAuthRepository> m_repository;
};
