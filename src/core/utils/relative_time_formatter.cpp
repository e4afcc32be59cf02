/*
 * Turns the time between two moments into a text such as "il y a environ 3 jours". A chain of
 * thresholds picks the band, and the chosen locale's messages fill it. The registry is one static
 * shared by the setters and format, preloaded with French under the default key "fr".
 */
#include "core/utils/relative_time_formatter.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

struct Registry
{
    QHash<QString, RelativeTimeMessages> messages;
    QString defaultKey = QStringLiteral("fr");
};

Registry &registry()
{
    static Registry instance{{{QStringLiteral("fr"), RelativeTimeMessages::french()}}};
    return instance;
}

qint64 rounded(double value)
{
    // llround rounds halves away from zero: 1.5 gives 2 and 2.5 gives 3.
    return qint64(std::llround(value));
}

} // namespace

RelativeTimeMessages RelativeTimeMessages::french()
{
    // Positional: each text fills the message field at the same position, from prefixAgo through
    // years.
    return {QStringLiteral("il y a"),
            QStringLiteral("moins d'une minute"),
            QStringLiteral("environ une minute"),
            QStringLiteral("environ %1 minutes"),
            QStringLiteral("environ une heure"),
            QStringLiteral("%1 heures"),
            QStringLiteral("environ un jour"),
            QStringLiteral("environ %1 jours"),
            QStringLiteral("environ un mois"),
            QStringLiteral("environ %1 mois"),
            QStringLiteral("un an"),
            QStringLiteral("%1 ans")};
}

void RelativeTimeFormatter::setLocaleMessages(const QString &localeKey, RelativeTimeMessages messages)
{
    // Replaces any messages already registered under the same key.
    registry().messages.insert(localeKey, std::move(messages));
}

void RelativeTimeFormatter::setDefaultLocale(const QString &localeKey)
{
    registry().defaultKey = localeKey;
}

QString RelativeTimeFormatter::format(const QDateTime &moment, const QDateTime &now, const QString &localeKey)
{
    const QString key = localeKey.isEmpty() ? registry().defaultKey : localeKey;
    // An empty key takes the default key. A key with no registered messages, including a default
    // set to such a key, falls back to French.
    const RelativeTimeMessages m = registry().messages.value(key, RelativeTimeMessages::french());

    // A moment ahead of this clock comes from a peer whose clock runs a little fast: it is "now".
    const qint64 elapsedMs = std::max<qint64>(0, moment.msecsTo(now));
    const double seconds = double(elapsedMs) / 1000.0;
    const double minutes = seconds / 60.0;
    const double hours = minutes / 60.0;
    const double days = hours / 24.0;
    // Counts use 365-day years here and 30-day months below.
    const double years = days / 365.0;

    QString amount;
    // Worked bands: 90 seconds is 1.5 minutes and rounds to "environ 2 minutes". 100 minutes is
    // 1.67 hours and gives "2 heures". 364 days is 12.13 months and gives "environ 12 mois".
    if (seconds < 45)
        amount = m.lessThanOneMinute;
    else if (seconds < 90)
        amount = m.aboutAMinute;
    else if (minutes < 45)
        amount = m.minutes.arg(rounded(minutes));
    else if (minutes < 90)
        amount = m.aboutAnHour;
    else if (hours < 24)
        amount = m.hours.arg(rounded(hours));
    else if (hours < 48)
        amount = m.aDay;
    else if (days < 30)
        amount = m.days.arg(rounded(days));
    else if (days < 60)
        amount = m.aboutAMonth;
    else if (days < 365)
        amount = m.months.arg(rounded(days / 30.0));
    else if (years < 2)
        amount = m.aboutAYear;
    else
        amount = m.years.arg(rounded(years));

    // The prefix always comes before the amount, joined by one space.
    return m.prefixAgo + QLatin1Char(' ') + amount;
}
