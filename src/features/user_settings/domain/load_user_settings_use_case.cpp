/*
 * Hands back the repository's load task as is, without awaiting it.
 */
#include "features/user_settings/domain/load_user_settings_use_case.h"

LoadUserSettingsUseCase::LoadUserSettingsUseCase(std::shared_ptr<IUserSettingsRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<UserSettingsEntity> LoadUserSettingsUseCase::execute() const
{
    return m_repository->load();
}
