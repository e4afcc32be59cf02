#pragma once

#include "features/user_settings/domain/entities/user_settings_entity.h"

#include <optional>

// The switches to change, by name: `notifier.update({.showTestsMenu = true})`. Fields left empty
// keep their current value.
struct UserSettingsUpdate
{
    std::optional<bool> showHttpErrorDetails;
    std::optional<bool> showTestsMenu;
    std::optional<bool> showAdditionalInfos;
    std::optional<bool> showLegacyImport;

    // `settings` with the given fields replaced.
    UserSettingsEntity appliedTo(const UserSettingsEntity &settings) const;

    bool operator==(const UserSettingsUpdate &) const = default;
    // "UserSettingsUpdate(showHttpErrorDetails: null, showTestsMenu: true, …)"
    QString toString() const;
};
