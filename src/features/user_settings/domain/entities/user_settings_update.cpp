/*
 * Merges a partial update into settings and formats it. Each given field replaces the current
 * value, and each empty one keeps it.
 */
#include "features/user_settings/domain/entities/user_settings_update.h"

namespace {

QString optionalText(const std::optional<bool> &value)
{
    if (!value)
        return QStringLiteral("null");
    return *value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// With all switches on and an update of only showTestsMenu = false, the result is all on except
// showTestsMenu.
UserSettingsEntity UserSettingsUpdate::appliedTo(const UserSettingsEntity &settings) const
{
    return {
        .showHttpErrorDetails = showHttpErrorDetails.value_or(settings.showHttpErrorDetails),
        .showTestsMenu = showTestsMenu.value_or(settings.showTestsMenu),
        .showAdditionalInfos = showAdditionalInfos.value_or(settings.showAdditionalInfos),
        .showLegacyImport = showLegacyImport.value_or(settings.showLegacyImport),
    };
}

// An empty field prints as null, so it can be told apart from an explicit false.
QString UserSettingsUpdate::toString() const
{
    return QStringLiteral("UserSettingsUpdate(showHttpErrorDetails: %1, showTestsMenu: %2, "
                          "showAdditionalInfos: %3, showLegacyImport: %4)")
        .arg(optionalText(showHttpErrorDetails), optionalText(showTestsMenu),
             optionalText(showAdditionalInfos), optionalText(showLegacyImport));
}
