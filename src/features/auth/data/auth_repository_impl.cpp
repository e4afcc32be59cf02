/*
 * Thin repository over IAuthDataSource: each call awaits or returns the data source's result as it
 * is, so the data source's exceptions reach the use cases unchanged.
 */
#include "features/auth/data/auth_repository_impl.h"

#include "features/auth/data/i_auth_data_source.h"

AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<IAuthDataSource> dataSource)
    : m_dataSource(std::move(dataSource))
{}

QCoro::Task<> AuthRepositoryImpl::login(QString email, QString password)
{
    co_await m_dataSource->login(std::move(email), std::move(password));
}

QCoro::Task<bool> AuthRepositoryImpl::loginWithSavedToken()
{
    // False covers both cases: nothing saved, or a credential that was refused.
    const bool signedIn = co_await m_dataSource->loginWithSavedToken();
    co_return signedIn;
}

QCoro::Task<> AuthRepositoryImpl::logout()
{
    co_await m_dataSource->logout();
}

std::optional<QString> AuthRepositoryImpl::getCurrentUserUid() const
{
    return m_dataSource->getCurrentUserUid();
}

std::optional<QString> AuthRepositoryImpl::getCurrentUserEmail() const
{
    return m_dataSource->getCurrentUserEmail();
}
