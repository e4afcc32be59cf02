/*
 * Text helpers for gateway versions, shared by the update decision and the restart observer.
 */
#include "features/gateway/domain/gateway_ota_version.h"

#include <algorithm>

namespace {
const QString devSuffix = QStringLiteral("-dev");
} // namespace

bool GatewayOtaVersion::isDevelopment(const QString &version)
{
    return version.endsWith(devSuffix);
}

QString GatewayOtaVersion::withoutDev(QString version)
{
    // remove strips every occurrence, not only a trailing one: "1-dev-dev" gives "1". The caller's
    // string is untouched because it is taken by value.
    return version.remove(devSuffix);
}

bool GatewayOtaVersion::isOlder(const QString &version, const QString &than)
{
    // A prefix sorts first, so "11" is older than "115".
    return QString::compare(version, than, Qt::CaseSensitive) < 0;
}

bool GatewayOtaVersion::isDecimalDigits(const QString &version)
{
    // The empty check is needed because all_of is true on an empty range.
    return !version.isEmpty() && std::all_of(version.cbegin(), version.cend(), [](QChar character) {
        return character >= QLatin1Char('0') && character <= QLatin1Char('9');
    });
}
