/*
 * Turns moments into UTC ISO-8601 text with milliseconds, reads such text back as UTC, and gives
 * the current UTC time.
 */
#include "wire_time.h"

QString wireTimestamp(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime parseWireTimestamp(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

QDateTime wireNow()
{
    return QDateTime::currentDateTimeUtc();
}
