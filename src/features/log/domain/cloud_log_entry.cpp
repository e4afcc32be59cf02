/*
 * Formats a cloud entry as one line, printing a missing error or stack as null and the time in ISO
 * form with milliseconds.
 */
#include "features/log/domain/cloud_log_entry.h"

namespace {

QString optionalText(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

} // namespace

QString CloudLogEntry::toString() const
{
    return QStringLiteral("CloudLogEntry(level: %1, message: %2, error: %3, stack: %4, time: %5)")
        .arg(level, message, optionalText(error), optionalText(stack), time.toString(Qt::ISODateWithMs));
}
