#pragma once

#include "core/log/log_level.h"
#include "core/utils/stack_trace.h"

#include <QCoroTask>
#include <QString>

#include <exception>

// The one door for diagnostics. Logging calls return at once and never fail towards the caller.
// Errors and exceptions also go to the cloud log collection when one is attached.
class ILogRepository
{
public:
    virtual ~ILogRepository() = default;

    void logError(const QString &message, const std::exception *error = nullptr, const StackTrace &stack = {})
    {
        record(LogLevel::Error, message, error, stack);
    }
    void logError(const QString &message, const std::exception &error, const StackTrace &stack = {})
    {
        record(LogLevel::Error, message, &error, stack);
    }
    void logException(const QString &message, const std::exception *error, const StackTrace &stack = {})
    {
        record(LogLevel::Fatal, message, error, stack);
    }
    void logException(const QString &message, const std::exception &error, const StackTrace &stack = {})
    {
        record(LogLevel::Fatal, message, &error, stack);
    }
    void logWarning(const QString &message, const std::exception *error = nullptr,
                    const StackTrace &stack = {})
    {
        record(LogLevel::Warning, message, error, stack);
    }
    void logInfo(const QString &message) { record(LogLevel::Info, message, nullptr, {}); }
    void logDebug(const QString &message, const std::exception *error = nullptr)
    {
        record(LogLevel::Debug, message, error, {});
    }

    // Shows the log folder in the platform's file manager; a failure to start it is thrown.
    virtual QCoro::Task<> openLogsFolder() = 0;
    // Opens this instance's current file in the platform's text editor and waits for it;
    // fails with an AppException carrying the French text the support menu shows.
    virtual QCoro::Task<> openLatestLogFile() = 0;

protected:
    // One entry at one level. `error` may be null; an empty stack means "take the caller's".
    virtual void record(LogLevel level, const QString &message, const std::exception *error,
                        const StackTrace &stack) = 0;
};
