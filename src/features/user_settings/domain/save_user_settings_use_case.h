/*
 * Keeps the repository in a shared pointer, and each call writes a whole entity. A partial change
 * must therefore be merged into the current settings first.
 */
#pragma once

#include "features/user_settings/domain/repositories/i_user_settings_repository.h"

#include <memory>

// Writes the workstation's switches, all four at once.
class SaveUserSettingsUseCase
{
public:
    explicit SaveUserSettingsUseCase(std::shared_ptr<IUserSettingsRepository> repository);

    QCoro::Task<> execute(UserSettingsEntity settings) const;

    const std::shared_ptr<IUserSettingsRepository> &repository() const { return m_repository; }

private:
    std::shared_ptr<IUserSettingsRepository> m_repository;
};
