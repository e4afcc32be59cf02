/*
 * Hands back the repository's save task without awaiting it, so its failures reach whoever awaits.
 */
#include "features/user_settings/domain/save_user_settings_use_case.h"

SaveUserSettingsUseCase::SaveUserSettingsUseCase(std::shared_ptr<IUserSettingsRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<> SaveUserSettingsUseCase::execute(UserSettingsEntity settings) const
{
    return m_repository->save(settings);
}
