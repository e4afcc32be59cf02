#pragma once

#include <QString>

// The four switches of the workstation for support and administration; all off by default.
struct UserSettingsEntity
{
    bool showHttpErrorDetails = false;
    bool showTestsMenu = false;
    bool showAdditionalInfos = false;
    bool showLegacyImport = false;

    bool operator==(const UserSettingsEntity &) const = default;
    // "UserSettingsEntity(showHttpErrorDetails: false, showTestsMenu: true, …)"
    QString toString() const;
};
