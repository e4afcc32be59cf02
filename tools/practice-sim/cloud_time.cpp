/*
 * Produces, parses and prints the cloud's timestamps as whole seconds plus nanoseconds. now()
 * reads the system clock and keeps a file-wide last value so that successive results strictly
 * increase, notePast lets moments seen elsewhere raise that floor, parse accepts date-time text
 * with Z or an offset, and toText writes UTC with a trimmed fraction.
 */
#include "cloud_time.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>

namespace {
CloudTime g_last;

// The service writes 0, 3, 6 or 9 digits: as many groups of three as the value needs.
QString fraction(int nanos)
{
    // Examples: 500000000 gives .500, 123000 gives .000123 and 1500 gives .000001500.
    if (nanos == 0)
        return {};
    if (nanos % 1000000 == 0)
        return QStringLiteral(".%1").arg(nanos / 1000000, 3, 10, QLatin1Char('0'));
    if (nanos % 1000 == 0)
        return QStringLiteral(".%1").arg(nanos / 1000, 6, 10, QLatin1Char('0'));
    return QStringLiteral(".%1").arg(nanos, 9, 10, QLatin1Char('0'));
}
} // namespace

CloudTime CloudTime::now()
{
    // Microseconds, as the service's own clock writes them; so clients meet six fractional digits.
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    CloudTime moment{micros / 1000000, static_cast<int>(micros % 1000000) * 1000};
    // The next allowed moment is one microsecond past the last; from {10, 999999000} it rolls to
    // {11, 0}, so two calls in the same microsecond still differ.
    const CloudTime next = g_last.nanos + 1000 < 1000000000 ? CloudTime{g_last.seconds, g_last.nanos + 1000}
                                                            : CloudTime{g_last.seconds + 1, 0};
    moment = std::max(moment, next);
    g_last = moment;
    return moment;
}

void CloudTime::notePast(const CloudTime &moment)
{
    // Raising the floor means a later now() never returns a moment at or before one noted here.
    g_last = std::max(g_last, moment);
}

std::optional<CloudTime> CloudTime::parse(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?(?:(Z)|([+-])"
                       "(\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // QDate rejects impossible dates such as February 30, so they fail here rather than roll over.
    if (!date.isValid() || !time.isValid() || date.year() < 1)
        return std::nullopt;
    qint64 seconds = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    if (match.captured(8).isEmpty()) {
        const int hours = match.captured(10).toInt();
        const int minutes = match.captured(11).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const qint64 offset = hours * 3600 + minutes * 60;
        // The offset is taken away for + and added for -: 12:00+02:00 becomes 10:00 UTC.
        seconds -= match.captured(9) == QLatin1String("+") ? offset : -offset;
    }
    const QString digits = match.captured(7);
    // Short fractions are padded on the right to nine digits: ".5" gives 500000000 nanoseconds.
    const int nanos =
        digits.isEmpty() ? 0 : (digits + QStringLiteral("000000000").left(9 - digits.size())).toInt();
    const CloudTime moment{seconds, nanos};
    const CloudTime first{QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch(), 0};
    const CloudTime last{QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch(),
                         999999999};
    // Results outside year 1 to year 9999 are refused, even when an offset pushes a valid local
    // time past the edge.
    if (moment < first || moment > last)
        return std::nullopt;
    return moment;
}

QString CloudTime::toText() const
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + fraction(nanos) + QLatin1Char('Z');
}
