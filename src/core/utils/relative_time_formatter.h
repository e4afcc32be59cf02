#pragma once

#include "core/utils/relative_time_messages.h"

#include <QDateTime>
#include <QString>

// Says how long ago (or how long from now) a moment is, in the wording registered for a
// locale key ("fr": "il y a 5 minutes").
class RelativeTimeFormatter
{
public:
    static void setLocaleMessages(const QString &localeKey, RelativeTimeMessages messages);
    static void setDefaultLocale(const QString &localeKey);

    // Uses the default locale key when none is given.
    static QString format(const QDateTime &moment, const QDateTime &now = QDateTime::currentDateTime(),
                          const QString &localeKey = {});
};
