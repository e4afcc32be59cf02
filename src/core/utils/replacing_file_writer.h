#pragma once

#include <QByteArray>
#include <QString>

// Writes a file the user chose in a save dialog, where replacing an existing one was already
// confirmed. Blocks on the disk: call it from a worker.
class ReplacingFileWriter
{
public:
    ReplacingFileWriter() = delete;

    // The old file stays whole when the write fails, unless the folder refuses a temporary file
    // next to it: then the file itself is written. Throws FileSystemException with the system's
    // reason and `path`.
    static void write(const QString &path, const QByteArray &bytes);
};
