#pragma once

#include "core/log/log_level.h"
#include "core/utils/stack_trace.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One entry as the file receives it: the error already reduced to its text form, the stack
// already chosen (the caller's or the one given), the local time fixed when it was logged.
struct LogEntry
{
    LogLevel level = LogLevel::Info;
    QString message;
    std::optional<QString> error;
    StackTrace stack;
    QDateTime time;

    bool operator==(const LogEntry &) const = default;
    QString toString() const;
};
