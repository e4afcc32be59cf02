#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// ISO-8601 date-times as the practice server writes them. A text with a zone designator ("Z" or
// an offset) is an instant held in UTC; a text without one is a local wall-clock time. Accepted:
// "2024-03-01", "2024-03-01T10:00", "2024-03-01 10:00:00", "20240301T100000", any number of
// fraction digits (kept to the millisecond), offsets "+01", "+0100" and "+01:00".
class IsoDateTime
{
public:
    // Throws FormatException when the text is not such a date-time or names no real date.
    static QDateTime parse(const QString &text);
    static std::optional<QDateTime> tryParse(const QString &text);

    // "2024-03-01T10:00:00.000Z" for a UTC value, "2024-03-01T10:00:00.000" for a local one.
    static QString toText(const QDateTime &value);
};
