/*
 * Parses ISO-8601 texts with one regular expression. Its eight groups are the year, month, day,
 * hour, minute, second, fraction and zone. It then checks that the date and time are real and
 * turns an offset into a UTC instant. toText writes the reverse form.
 */
#include "core/utils/iso_date_time.h"

#include "core/utils/format_exception.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QRegularExpression &isoPattern()
{
    // Separators are optional, so compact and extended forms both match. The zone group sits
    // inside the time group, so a date alone is local midnight.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]|[+-]\d\d(?::?\d\d)?)?)?$)"));
    return pattern;
}

// Offset in seconds east of UTC. "+01:00" and "+0100" both become the digits 0100, giving 3600;
// "-0530" gives -19800.
int offsetSeconds(const QString &zone)
{
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    const QString digits = zone.mid(1).remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    return sign * (hours * 3600 + minutes * 60);
}

} // namespace

std::optional<QDateTime> IsoDateTime::tryParse(const QString &text)
{
    const QRegularExpressionMatch match = isoPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // A missing group reads as an empty text, whose toInt is 0, so absent minutes and seconds
    // become zero.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    // Milliseconds from the fraction, cut rather than rounded: "5" pads to 500, "123456" keeps
    // 123.
    const int millisecond = match.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(hour, minute, second, millisecond);
    // The pattern accepts any two digits, so month 13, 30 February or hour 25 only fail here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    // Trimmed because the pattern allows a space before Z.
    const QString zone = match.captured(8).trimmed();
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    const QDateTime utc(date, time, Qt::UTC);
    if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) == 0)
        return utc;
    // The wall clock minus its offset: 10:00 at +01:00 becomes 09:00 UTC.
    return utc.addSecs(-offsetSeconds(zone));
}

QDateTime IsoDateTime::parse(const QString &text)
{
    if (auto value = tryParse(text))
        return *value;
    throw FormatException(QStringLiteral("Invalid date format: ") + text);
}

QString IsoDateTime::toText(const QDateTime &value)
{
    const QString wallClock = value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return value.timeSpec() == Qt::UTC ? wallClock + QLatin1Char('Z') : wallClock;
}
