/*
 * Buffers formatted log blocks in memory and appends them to a file in the given folder. The
 * buffer is flushed on a warning or worse, when it is full, or when a single-shot timer fires. A
 * second, repeating timer flushes and checks the file's size. When the file is too large, it is
 * renamed to a rotated name, the oldest rotated files beyond the kept count are deleted and a new
 * file is opened.
 */
#include "features/log/data/log_file_writer.h"

#include "features/log/data/log_block_formatter.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

LogFileWriter::LogFileWriter(QString directory, QString fileName, LogFileWriterOptions options,
                             QObject *parent)
    : QObject(parent)
    , m_directory(std::move(directory))
    , m_fileName(std::move(fileName))
    , m_options(options)
    , m_file(currentFilePath())
{
    // The folder must exist before the first open; mkpath also succeeds when it already exists.
    QDir().mkpath(m_directory);
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(m_options.flushInterval);
    connect(&m_flushTimer, &QTimer::timeout, this, &LogFileWriter::flush);
    m_rotationTimer.setInterval(m_options.rotationInterval);
    connect(&m_rotationTimer, &QTimer::timeout, this, &LogFileWriter::checkRotation);
    // Runs once now, so the file is opened or rotated at construction and not only after the first
    // interval.
    checkRotation();
    m_rotationTimer.start();
}

LogFileWriter::~LogFileWriter()
{
    flush();
}

QString LogFileWriter::currentFilePath() const
{
    return m_directory + QLatin1Char('/') + m_fileName;
}

void LogFileWriter::write(const LogEntry &entry)
{
    m_pending.append(LogBlockFormatter::format(entry).toUtf8());
    ++m_pendingEntries;
    // Warnings and worse are written at once instead of waiting in memory; lower levels wait for
    // the timer or for the entry limit.
    if (entry.level >= LogLevel::Warning || m_pendingEntries >= m_options.bufferedEntryLimit)
        flush();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void LogFileWriter::flush()
{
    m_flushTimer.stop();
    if (m_pending.isEmpty())
        return;
    // A file that failed to open earlier is tried again here.
    if (!m_file.isOpen())
        reopen();
    if (m_file.isOpen()) {
        m_file.write(m_pending);
        m_file.flush();
    }
    // Kept entries would grow without bound while the disk refuses them.
    m_pending.clear();
    m_pendingEntries = 0;
}

void LogFileWriter::checkRotation()
{
    flush();
    const QFileInfo current(currentFilePath());
    // Rotates only above the threshold. Otherwise it reopens when the file was deleted from
    // outside or is not open, so writing resumes at the same path.
    if (current.exists() && current.size() > m_options.rotationThresholdBytes)
        rotate();
    else if (!current.exists() || !m_file.isOpen())
        reopen();
}

void LogFileWriter::reopen()
{
    m_file.close();
    m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void LogFileWriter::rotate()
{
    m_file.close();
    // If the rename fails, nothing is pruned and the same file is reopened for appending.
    if (QFile::rename(currentFilePath(), m_directory + QLatin1Char('/') + rotatedFileName()))
        pruneRotatedFiles();
    reopen();
}

void LogFileWriter::pruneRotatedFiles()
{
    // Only rotated files count: the current files of both instances and anything else a user
    // put in the folder are never deleted.
    const QFileInfoList rotated =
        QDir(m_directory)
            .entryInfoList({QStringLiteral("log_*.log")}, QDir::Files | QDir::CaseSensitive, QDir::Time);
    // The list is sorted newest first by modification time, so the entries from index
    // keptRotatedFiles onwards are the oldest: with 5 kept and 8 found, the three oldest are
    // removed.
    for (qsizetype i = m_options.keptRotatedFiles; i < rotated.size(); ++i)
        QFile::remove(rotated.at(i).absoluteFilePath()); // one that cannot go is skipped
}

QString LogFileWriter::rotatedFileName()
{
    // Six lower-case characters of a random UUID keep two rotations on the same day from taking
    // the same name.
    const QString suffix = QUuid::createUuid().toString(QUuid::WithoutBraces).left(6).toLower();
    return QStringLiteral("log_%1_%2.log")
        .arg(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")), suffix);
}
