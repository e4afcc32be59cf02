#pragma once

#include "features/user_settings/domain/entities/user_settings_entity.h"

#include <QCoroTask>

// Where the workstation's switches are kept.
class IUserSettingsRepository
{
public:
    virtual ~IUserSettingsRepository() = default;

    // The stored switches; a switch never stored reads as off.
    virtual QCoro::Task<UserSettingsEntity> load() = 0;
    // Writes all four switches.
    virtual QCoro::Task<> save(UserSettingsEntity settings) = 0;
};
