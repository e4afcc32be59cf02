#pragma once

#include "features/log/data/log_entry.h"

#include <QString>

// Turns one entry into the framed block the log file holds: error, a few stack frames, time,
// message. Lines are separated by CR LF and the block ends with one LF, so that the file reads
// well in the Windows editor support opens it with while staying one block per LF.
class LogBlockFormatter
{
public:
    static constexpr int framesWithoutError = 1;
    static constexpr int framesWithError = 5;

    static QString format(const LogEntry &entry);
};
