/*
 * Formats the entity for logs: each switch appears as the literal true or false, in field order,
 * filled in through one four-argument QString::arg.
 */
#include "features/user_settings/domain/entities/user_settings_entity.h"

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString UserSettingsEntity::toString() const
{
    return QStringLiteral("UserSettingsEntity(showHttpErrorDetails: %1, showTestsMenu: %2, "
                          "showAdditionalInfos: %3, showLegacyImport: %4)")
        .arg(boolText(showHttpErrorDetails), boolText(showTestsMenu), boolText(showAdditionalInfos),
             boolText(showLegacyImport));
}
