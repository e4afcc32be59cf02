/*
 * Renders every threshold of the writer options as one readable line, giving the flush and
 * rotation intervals as counts of milliseconds.
 */
#include "features/log/data/log_file_writer_options.h"

QString LogFileWriterOptions::toString() const
{
    return QStringLiteral("LogFileWriterOptions(rotationThresholdBytes: %1, keptRotatedFiles: %2, "
                          "bufferedEntryLimit: %3, flushInterval: %4 ms, rotationInterval: %5 ms)")
        .arg(QString::number(rotationThresholdBytes), QString::number(keptRotatedFiles),
             QString::number(bufferedEntryLimit), QString::number(flushInterval.count()),
             QString::number(rotationInterval.count()));
}
