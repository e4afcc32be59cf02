/*
 * Renders the entry for debugging with its level name, its message, its error or null, the number
 * of stack frames and its time in ISO form with milliseconds.
 */
#include "features/log/data/log_entry.h"

QString LogEntry::toString() const
{
    return QStringLiteral("LogEntry(level: %1, message: %2, error: %3, stack: %4 frames, time: %5)")
        .arg(logLevelName(level), message, error ? *error : QStringLiteral("null"),
             QString::number(stack.frames().size()), time.toString(Qt::ISODateWithMs));
}
