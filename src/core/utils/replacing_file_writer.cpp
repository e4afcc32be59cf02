/*
 * Replaces a file in one step through QSaveFile, and reports any failure as a FileSystemException
 * carrying the path.
 */
#include "core/utils/replacing_file_writer.h"

#include "core/utils/file_system_exception.h"

#include <QSaveFile>

void ReplacingFileWriter::write(const QString &path, const QByteArray &bytes)
{
    // Nothing is written to `path` itself until commit; the bytes go to a temporary file beside it
    // first.
    QSaveFile file(path);
    // When no temporary file can be made in the folder, writes straight into `path` instead of
    // failing.
    file.setDirectWriteFallback(true);
    // A short write counts as failure as well, so a half-written file is never committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileSystemException(file.errorString(), path);
}
