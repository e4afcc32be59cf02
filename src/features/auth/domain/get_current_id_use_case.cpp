/*
 * Resolves the user id synchronously, checking the sources in a fixed order and returning the
 * first one that has an id.
 */
#include "features/auth/domain/get_current_id_use_case.h"

#include "core/config/app_session_config.h"
#include "features/auth/domain/current_user_service.h"
#include "features/auth/domain/get_forced_user_id_use_case.h"
#include "features/auth/domain/i_auth_repository.h"
#include "features/auth/domain/not_authenticated_exception.h"

GetCurrentIdUseCase::GetCurrentIdUseCase(std::shared_ptr<AppSessionConfig> session,
                                         std::shared_ptr<GetForcedUserIdUseCase> forcedUser,
                                         std::shared_ptr<CurrentUserService> currentUser,
                                         std::shared_ptr<IAuthRepository> repository)
    : m_session(std::move(session))
    , m_forcedUser(std::move(forcedUser))
    , m_currentUser(std::move(currentUser))
    , m_repository(std::move(repository))
{}

QString GetCurrentIdUseCase::execute() const
{
    // Demo mode is checked before any sign-in state, so in demo a leftover current id or a forced
    // file is ignored.
    if (m_session->dataMode() == AppDataMode::demo)
        return demoUserId;
    // The in-memory id set by LoginUseCase comes before the forced file, so once someone signs in
    // during this run the file no longer applies. An empty id counts as unset.
    if (!m_currentUser->currentUserId().isEmpty())
        return m_currentUser->currentUserId();
    // Any file content is returned as the id, including an empty file; only a missing or
    // unreadable file yields none.
    if (const std::optional<QString> forced = m_forcedUser->getForcedUserId())
        return *forced;
    // The client's e-mail comes last. This covers, for example, a saved-token sign-in, which never
    // sets the current id.
    if (const std::optional<QString> email = m_repository->getCurrentUserEmail(); email && !email->isEmpty())
        return *email;
    throw NotAuthenticatedException();
}
