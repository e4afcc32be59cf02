#pragma once

#include <QString>

#include <memory>

class AppSessionConfig;
class CurrentUserService;
class GetForcedUserIdUseCase;
class IAuthRepository;

// The user id of every server call: "demo-local" in demo mode, else the current user id, else
// the forced user id, else the signed-in e-mail. NotAuthenticatedException when there is none.
class GetCurrentIdUseCase
{
public:
    static inline const QString demoUserId = QStringLiteral("demo-local");

    GetCurrentIdUseCase(std::shared_ptr<AppSessionConfig> session,
                        std::shared_ptr<GetForcedUserIdUseCase> forcedUser,
                        std::shared_ptr<CurrentUserService> currentUser,
                        std::shared_ptr<IAuthRepository> repository);

    QString execute() const;

private:
    std::shared_ptr<AppSessionConfig> m_session;
    std::shared_ptr<GetForcedUserIdUseCase> m_forcedUser;
    std::shared_ptr<CurrentUserService> m_currentUser;
    std::shared_ptr<IAuthRepository> m_repository;
};
