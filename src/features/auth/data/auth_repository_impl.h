/*
 * Declares the repository that the auth use cases hold. It keeps a shared reference to the data
 * source, which other holders may share.
 */
#pragma once

#include "features/auth/domain/i_auth_repository.h"

#include <memory>

class IAuthDataSource;

// Forwards to the data source unchanged.
class AuthRepositoryImpl final : public IAuthRepository
{
public:
    explicit AuthRepositoryImpl(std::shared_ptr<IAuthDataSource> dataSource);

    QCoro::Task<> login(QString email, QString password) override;
    QCoro::Task<bool> loginWithSavedToken() override;
    QCoro::Task<> logout() override;
    std::optional<QString> getCurrentUserUid() const override;
    std::optional<QString> getCurrentUserEmail() const override;

private:
    std::shared_ptr<IAuthDataSource> m_dataSource;
};
