/*
 * Builds the text forms of a display info: the tooltip joins the label and the detail, and
 * toString dumps every field for logs.
 */
#include "features/connectivity/domain/entities/connectivity_display_info.h"

namespace {
QString optionalText(const std::optional<QString> &text)
{
    // An absent optional prints as 'none', so a missing detail stays distinct from an empty one.
    return text ? *text : QStringLiteral("none");
}
} // namespace

QString ConnectivityDisplayInfo::tooltip() const
{
    return detail ? label + QLatin1Char('\n') + *detail : label;
}

QString ConnectivityDisplayInfo::toString() const
{
    // Enums print as their integer values: Colour::orange, the second enumerator, prints as 1.
    return QStringLiteral(
               "ConnectivityDisplayInfo(colour: %1, symbol: %2, label: %3, detail: %4, badgeText: %5, "
               "badgeColour: %6)")
        .arg(int(colour))
        .arg(int(symbol))
        .arg(label, optionalText(detail), optionalText(badgeText),
             badgeColour ? QString::number(int(*badgeColour)) : QStringLiteral("none"));
}
