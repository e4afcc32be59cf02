#pragma once

#include "features/auth/data/i_auth_data_source.h"

#include <memory>

class CloudAuthClient;
class ISecureStore;

// Signs in through the cloud authentication client and keeps the ID token of the last e-mail and
// password sign-in under "firebase_token" in the secure credential store. The password is never
// stored.
class AuthDataSourceImpl final : public IAuthDataSource
{
public:
    static inline const QString tokenKey = QStringLiteral("firebase_token");

    AuthDataSourceImpl(std::shared_ptr<CloudAuthClient> auth, std::shared_ptr<ISecureStore> store);

    QCoro::Task<> login(QString email, QString password) override;
    QCoro::Task<bool> loginWithSavedToken() override;
    QCoro::Task<> logout() override;
    std::optional<QString> getCurrentUserUid() const override;
    std::optional<QString> getCurrentUserEmail() const override;

private:
    std::shared_ptr<CloudAuthClient> m_auth;
    std::shared_ptr<ISecureStore> m_store;
};
