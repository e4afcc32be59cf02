#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// Sign-in, automatic sign-in with the saved credential, sign-out, and who is signed in.
class IAuthRepository
{
public:
    virtual ~IAuthRepository() = default;

    // Failures of the sign-in come as the authentication service raises them.
    virtual QCoro::Task<> login(QString email, QString password) = 0;
    // False when nothing is saved or the saved credential is refused.
    virtual QCoro::Task<bool> loginWithSavedToken() = 0;
    virtual QCoro::Task<> logout() = 0;
    virtual std::optional<QString> getCurrentUserUid() const = 0;
    virtual std::optional<QString> getCurrentUserEmail() const = 0;
};
