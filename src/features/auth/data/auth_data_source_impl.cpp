/*
 * Implements the data source over the cloud authentication client and the secure store. An e-mail
 * sign-in saves the ID token, the saved-token sign-in replays it as a custom token, and logout
 * removes it. The current user details are read synchronously from the client.
 */
#include "features/auth/data/auth_data_source_impl.h"

#include "core/cloud/cloud_auth_client.h"
#include "core/services/i_secure_store.h"

AuthDataSourceImpl::AuthDataSourceImpl(std::shared_ptr<CloudAuthClient> auth,
                                       std::shared_ptr<ISecureStore> store)
    : m_auth(std::move(auth))
    , m_store(std::move(store))
{}

QCoro::Task<> AuthDataSourceImpl::login(QString email, QString password)
{
    co_await m_auth->signInWithEmailAndPassword(std::move(email), std::move(password));
    // The token is fetched only after the sign-in returns; if the sign-in throws, nothing is
    // written and any token saved earlier stays. An empty token is not stored.
    const QString token = co_await m_auth->getIdToken();
    if (!token.isEmpty())
        co_await m_store->write(tokenKey, token);
}

QCoro::Task<bool> AuthDataSourceImpl::loginWithSavedToken()
{
    // Any std::exception from reading the store or from the custom-token sign-in becomes false, so
    // a refused credential reads as "not signed in" rather than as an error.
    try {
        const std::optional<QString> token = co_await m_store->read(tokenKey);
        if (!token || token->isEmpty())
            co_return false;
        co_await m_auth->signInWithCustomToken(*token);
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}

QCoro::Task<> AuthDataSourceImpl::logout()
{
    // Both stored credentials go even when the first cannot: the failure is reported afterwards.
    std::exception_ptr failure;
    try {
        co_await m_auth->signOut();
    } catch (...) {
        failure = std::current_exception();
    }
    // The token is removed whether or not signOut threw; if the removal itself throws, that
    // exception propagates and the sign-out failure is dropped.
    co_await m_store->remove(tokenKey);
    if (failure)
        std::rethrow_exception(failure);
}

std::optional<QString> AuthDataSourceImpl::getCurrentUserUid() const
{
    if (const std::optional<CloudUser> user = m_auth->currentUser())
        return user->uid;
    return std::nullopt;
}

std::optional<QString> AuthDataSourceImpl::getCurrentUserEmail() const
{
    // An empty e-mail counts as none.
    if (const std::optional<CloudUser> user = m_auth->currentUser(); user && !user->email.isEmpty())
        return user->email;
    return std::nullopt;
}
