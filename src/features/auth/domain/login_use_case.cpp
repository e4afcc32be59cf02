/*
 * Signs in through the repository, then records who signed in.
 */
#include "features/auth/domain/login_use_case.h"

#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/i_auth_repository.h"

LoginUseCase::LoginUseCase(std::shared_ptr<IAuthRepository> repository,
                           std::shared_ptr<CurrentUserService> currentUser)
    : m_repository(std::move(repository))
    , m_currentUser(std::move(currentUser))
{}

QCoro::Task<> LoginUseCase::execute(QString email, QString password)
{
    co_await m_repository->login(std::move(email), std::move(password));
    // This runs only after login returns: if login throws, the current id is left unchanged. If
    // the client reports no e-mail, the previous id is kept.
    if (const std::optional<QString> signedIn = m_repository->getCurrentUserEmail())
        m_currentUser->setCurrentUserId(*signedIn);
}
