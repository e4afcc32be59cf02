/*
 * Maps each log level to its lower-case name. A value outside the five enumerators falls through
 * the switch to "unknown".
 */
#include "core/log/log_level.h"

QString logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return QStringLiteral("debug");
    case LogLevel::Info:
        return QStringLiteral("info");
    case LogLevel::Warning:
        return QStringLiteral("warning");
    case LogLevel::Error:
        return QStringLiteral("error");
    case LogLevel::Fatal:
        return QStringLiteral("fatal");
    }
    return QStringLiteral("unknown");
}
