#pragma once

#include <QString>

#include <compare>
#include <optional>

// A moment as the document database writes it: RFC 3339 text in UTC with 0, 3, 6 or 9 fractional
// digits. Kept as seconds and nanoseconds rather than QDateTime, which stops at milliseconds and
// would make two writes of the same millisecond look simultaneous.
struct CloudTime
{
    qint64 seconds = 0; // since 1970-01-01T00:00:00Z
    int nanos = 0;      // 0 to 999 999 999

    // Now, strictly later than every moment this function returned before, so that each commit
    // has an update time of its own and a changed document never keeps its old one.
    static CloudTime now();
    // Makes now() never go back behind a moment read from the data folder.
    static void notePast(const CloudTime &moment);

    // RFC 3339 with "Z" or an offset and up to 9 fractional digits; nothing when malformed or
    // outside the years 1 to 9999.
    static std::optional<CloudTime> parse(const QString &text);
    QString toText() const;
    // Milliseconds since the epoch, for the account records that count in those.
    qint64 toMsecs() const { return seconds * 1000 + nanos / 1000000; }

    auto operator<=>(const CloudTime &) const = default;
};
