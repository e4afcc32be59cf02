#pragma once

#include "features/log/data/log_entry.h"
#include "features/log/data/log_file_writer_options.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QTimer>

// Appends formatted entries to "<directory>/<fileName>" in UTF-8. Entries below warning are
// buffered so that logging never waits for the disk; warnings and above are written at once so
// that they survive a crash. The file is rotated when it grows too large, and the oldest rotated
// files are pruned. Nothing here throws: a file that cannot be written loses its entries.
class LogFileWriter final : public QObject
{
    Q_OBJECT
public:
    LogFileWriter(QString directory, QString fileName, LogFileWriterOptions options = {},
                  QObject *parent = nullptr);
    ~LogFileWriter() override;

    const QString &directory() const { return m_directory; }
    const QString &fileName() const { return m_fileName; }
    QString currentFilePath() const;

    void write(const LogEntry &entry);
    void flush();
    // Rotates the current file when it is over the threshold, and reopens it when it went
    // missing or could not be moved. Runs at construction and on the rotation timer.
    void checkRotation();

private:
    void reopen();
    void rotate();
    void pruneRotatedFiles();
    static QString rotatedFileName();

    const QString m_directory;
    const QString m_fileName;
    const LogFileWriterOptions m_options;
    QFile m_file;
    QByteArray m_pending;
    int m_pendingEntries = 0;
    QTimer m_flushTimer;
    QTimer m_rotationTimer;
};
