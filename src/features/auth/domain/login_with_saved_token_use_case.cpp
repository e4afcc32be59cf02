/*
 * Passes the repository's result through. The current user id is not set here, so
 * GetCurrentIdUseCase falls back to the signed-in e-mail.
 */
#include "features/auth/domain/login_with_saved_token_use_case.h"

#include "features/auth/domain/i_auth_repository.h"

LoginWithSavedTokenUseCase::LoginWithSavedTokenUseCase(std::shared_ptr<IAuthRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<bool> LoginWithSavedTokenUseCase::execute()
{
    const bool signedIn = co_await m_repository->loginWithSavedToken();
    co_return signedIn;
}
