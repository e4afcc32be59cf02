#pragma once

#include <QString>

// The words of "how long ago" for one language.
struct RelativeTimeMessages
{
    QString prefixAgo;
    QString lessThanOneMinute;
    QString aboutAMinute;
    QString minutes; // %1 is the number
    QString aboutAnHour;
    QString hours;
    QString aDay;
    QString days;
    QString aboutAMonth;
    QString months;
    QString aboutAYear;
    QString years;

    static RelativeTimeMessages french();

    bool operator==(const RelativeTimeMessages &) const = default;
};
