/*
 * Pure string functions that turn device names and capability flags into the document ids the
 * fleet telemetry writes.
 */
#include "features/gateway/domain/fleet_telemetry/gateway_fleet_telemetry_ids.h"

namespace {

const QChar separator = u'_';

bool isKept(QChar character)
{
    // Only ASCII lower-case letters and digits are kept. The text is lowered before this test, so
    // A–Z arrive as a–z.
    return (character >= u'a' && character <= u'z') || (character >= u'0' && character <= u'9');
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString GatewayFleetTelemetryIds::slugDocumentId(const QString &text)
{
    QString slug;
    // A separator is appended only when the slug does not already end in one, which collapses each
    // run. For example, "Pro -- 2" gives "pro_2".
    for (const QChar character : text.trimmed().toLower()) {
        if (isKept(character))
            slug.append(character);
        else if (!slug.endsWith(separator))
            slug.append(separator);
    }
    // A leading "_" comes from a dropped first character, so "#cam" becomes "_cam" and then "cam".
    if (slug.startsWith(separator))
        slug.remove(0, 1);
    if (slug.endsWith(separator))
        slug.chop(1);
    // This is tested before the cut, so text with nothing kept, such as "!!!", becomes "unknown".
    if (slug.isEmpty())
        return QStringLiteral("unknown");
    // The cut comes after the end is trimmed, so it can leave a "_" at the end when the 100th
    // character is one.
    return slug.left(maxIdLength);
}

QString GatewayFleetTelemetryIds::capsFingerprint(bool capturetarget, bool events, bool uilock)
{
    return QStringLiteral("e%1_u%2_c%3").arg(flagText(events), flagText(uilock), flagText(capturetarget));
}

QString GatewayFleetTelemetryIds::cameraInventoryDocumentId(const QString &cameraId,
                                                            const QString &fingerprint)
{
    // The cut applies to the joined text, so a long camera id shortens or removes the fingerprint
    // part.
    return (cameraId + QStringLiteral("__") + fingerprint).left(maxIdLength);
}
