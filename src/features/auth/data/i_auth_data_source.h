/*
 * Interface between the auth repository and the sign-in code; AuthDataSourceImpl implements it.
 * The uid and e-mail are read synchronously, with no await.
 */
#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The cloud authentication service and the saved credential ("firebase_token").
class IAuthDataSource
{
public:
    virtual ~IAuthDataSource() = default;

    virtual QCoro::Task<> login(QString email, QString password) = 0;
    virtual QCoro::Task<bool> loginWithSavedToken() = 0;
    virtual QCoro::Task<> logout() = 0;
    virtual std::optional<QString> getCurrentUserUid() const = 0;
    virtual std::optional<QString> getCurrentUserEmail() const = 0;
};
