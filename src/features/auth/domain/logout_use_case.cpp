#include "features/auth/domain/logout_use_case.h"

#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/i_auth_repository.h"

LogoutUseCase::LogoutUseCase(std::shared_ptr<IAuthRepository> repository,
                             std::shared_ptr<CurrentUserService> currentUser)
    : m_repository(std::move(repository))
    , m_currentUser(std::move(currentUser))
{}

QCoro::Task<> LogoutUseCase::execute()
{
    // Signed out for this run whatever happens; a credential that could not be removed is the
    // caller's to report.
    try {
        co_await m_repository->logout();
    } catch (...) {
        m_currentUser->setCurrentUserId(QString());
        throw;
    }
    m_currentUser->setCurrentUserId(QString());
}
