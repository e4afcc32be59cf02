/*
 * Keeps the repository in a shared pointer and returns its load task unchanged; repository()
 * exposes that same pointer.
 */
#pragma once

#include "features/user_settings/domain/repositories/i_user_settings_repository.h"

#include <memory>

// Reads the workstation's switches.
class LoadUserSettingsUseCase
{
public:
    explicit LoadUserSettingsUseCase(std::shared_ptr<IUserSettingsRepository> repository);

    QCoro::Task<UserSettingsEntity> execute() const;

    const std::shared_ptr<IUserSettingsRepository> &repository() const { return m_repository; }

private:
    std::shared_ptr<IUserSettingsRepository> m_repository;
};
