#pragma once

#include "core/log/i_log_repository.h"
#include "core/utils/app_exception.h"

#include <QList>

// Keeps every entry in memory, for tests of code whose only output is what it logs.
class RecordingLogRepository final : public ILogRepository
{
public:
    struct Entry
    {
        LogLevel level;
        QString message;
        QString error; // text form, empty without an error
    };

    QList<Entry> entries;

    QCoro::Task<> openLogsFolder() override { co_return; }
    QCoro::Task<> openLatestLogFile() override { co_return; }

protected:
    void record(LogLevel level, const QString &message, const std::exception *error,
                const StackTrace &) override
    {
        entries.append({level, message, error ? errorText(*error) : QString()});
    }
};
