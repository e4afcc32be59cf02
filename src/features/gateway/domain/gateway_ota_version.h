#pragma once

#include <QString>

// Gateway software versions as the update compares them: as texts, code unit by code unit, never
// as numbers (so "115" is older than "116", but "9" is newer than "10"), with every "-dev" removed
// first. A version that ends in "-dev" is a development build.
class GatewayOtaVersion
{
public:
    static bool isDevelopment(const QString &version);
    static QString withoutDev(QString version);
    // Compares the texts as given; callers remove "-dev" first.
    static bool isOlder(const QString &version, const QString &than);
    // Not empty and nothing but the digits 0 to 9.
    static bool isDecimalDigits(const QString &version);
};
