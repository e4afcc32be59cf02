/*
 * Formats time-out durations as H:MM:SS.mmm text; toString prints one for each phase.
 */
#include "core/http/http_timeouts.h"

QString HttpTimeouts::durationText(std::chrono::milliseconds duration)
{
    using namespace std::chrono;
    // Each larger unit is taken off before the next smaller one is cast. So 3723004 ms gives hours
    // 1, minutes 2, seconds 3 and milliseconds 4, printed "1:02:03.004"; hours are neither padded
    // nor capped.
    const auto hoursPart = duration_cast<hours>(duration);
    const auto minutesPart = duration_cast<minutes>(duration - hoursPart);
    const auto secondsPart = duration_cast<seconds>(duration - hoursPart - minutesPart);
    const auto millisecondsPart = duration - hoursPart - minutesPart - secondsPart;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hoursPart.count())
        .arg(minutesPart.count(), 2, 10, QLatin1Char('0'))
        .arg(secondsPart.count(), 2, 10, QLatin1Char('0'))
        .arg(millisecondsPart.count(), 3, 10, QLatin1Char('0'));
}

QString HttpTimeouts::toString() const
{
    return QStringLiteral("HttpTimeouts(connect: %1, send: %2, receive: %3)")
        .arg(durationText(connect), durationText(send), durationText(receive));
}
