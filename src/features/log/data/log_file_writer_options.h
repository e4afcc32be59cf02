#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

// The thresholds of the file writer. The defaults are the production values; tests shrink them.
struct LogFileWriterOptions
{
    // The current file is rotated once it is larger than this (10,000 KiB).
    qint64 rotationThresholdBytes = 10'240'000;
    // Rotated files ("log_*.log") kept in the folder after a rotation, newest first.
    int keptRotatedFiles = 20;
    // Entries below warning wait in memory until this many are waiting or the flush timer fires.
    int bufferedEntryLimit = 2000;
    std::chrono::milliseconds flushInterval{2000};
    std::chrono::milliseconds rotationInterval{60'000};

    bool operator==(const LogFileWriterOptions &) const = default;
    QString toString() const;
};
