/*
 * Checks LogFileWriter's block format, when it flushes, and how it rotates and prunes files. Each
 * test runs in a fresh QTemporaryDir created by init. Entries carry a fixed timestamp, so the time
 * line written to the file is known in advance. quietOptions pushes the flush and rotation timers
 * an hour away. That way only the event a test provokes writes or rotates: the entry's level, a
 * full buffer, destruction, the size check at construction, or a short timer. Files are read back
 * as bytes and compared with blocks built from the top, middle and bottom rules; rotated files are
 * found by the log_*.log pattern.
 */
#include "features/log/data/log_file_writer.h"
#include "support/isolated_user_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <optional>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(LogLevel)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Each rule is a corner character and 99 line characters: top and bottom solid, middle dashed
// between sections.
const QString top = QStringLiteral("┌") + QString(99, QChar(u'─'));
const QString middle = QStringLiteral("├") + QString(99, QChar(u'┄'));
const QString bottom = QStringLiteral("└") + QString(99, QChar(u'─'));
// Written in every block as "2024-03-05 07:08:09.045".
const QDateTime fixedTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
// A rotated file name: "log_", the date as dd-MM-yyyy, an underscore, six lowercase hex digits,
// ".log".
const QRegularExpression rotatedName(QStringLiteral(R"(^log_\d\d-\d\d-\d{4}_[0-9a-f]{6}\.log$)"));

// Options that keep every automatic flush and rotation out of the way unless a test wants one.
LogFileWriterOptions quietOptions()
{
    LogFileWriterOptions options;
    options.flushInterval = 1h;
    options.rotationInterval = 1h;
    return options;
}

LogEntry entryAt(LogLevel level, const QString &message = QStringLiteral("message"))
{
    // Level, message, no error, one frame "caller" and fixedTime; for tests that only care when or
    // whether a block is written.
    return {level, message, std::nullopt, StackTrace({QStringLiteral("caller")}), fixedTime};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content, const QDateTime &modified = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.flush(); // a later flush would move the modification time again
    // The modification time is set after the flush so it stays as given; the pruning test orders
    // files by it.
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

class TestLogFileWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new folder per test; replacing the pointer deletes the previous folder along with the
        // old QTemporaryDir.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void writesOneFramedBlockPerEntry_data()
    {
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("expectedLines");

        // Without an error only the first frame is written, here "#0   main (veltaro+0x1)"; frames
        // are numbered "#N" followed by three spaces.
        QTest::newRow("without error: one frame")
            << std::optional<QString>() << QStringList{u"main (veltaro+0x1)"_s, u"second"_s}
            << u"Patient enregistré"_s
            << QStringList{top,    u"│ #0   main (veltaro+0x1)"_s, middle, u"│ 2024-03-05 07:08:09.045"_s,
                           middle, u"│ Patient enregistré"_s,      bottom};
        // Blank frames ("  " and empty) are skipped before counting, so f0 to f4 are kept and f5
        // is dropped. "\r\n" in the message and "\n" in the error each split into separate lines.
        QTest::newRow("with error: five frames, blank ones skipped, lines split")
            << std::optional<QString>(u"Exception: boom\nsecond line"_s)
            << QStringList{u"f0"_s, u"  "_s, u"f1"_s, u"f2"_s, QString(), u"f3"_s, u"f4"_s, u"f5"_s}
            << u"first\r\nsecond"_s
            << QStringList{top,
                           u"│ Exception: boom"_s,
                           u"│ second line"_s,
                           middle,
                           u"│ #0   f0"_s,
                           u"│ #1   f1"_s,
                           u"│ #2   f2"_s,
                           u"│ #3   f3"_s,
                           u"│ #4   f4"_s,
                           middle,
                           u"│ 2024-03-05 07:08:09.045"_s,
                           middle,
                           u"│ first"_s,
                           u"│ second"_s,
                           bottom};
        // With no frames, both the stack section and the rule after it are left out.
        QTest::newRow("no frame at all: no stack section")
            << std::optional<QString>() << QStringList() << u"hello"_s
            << QStringList{top, u"│ 2024-03-05 07:08:09.045"_s, middle, u"│ hello"_s, bottom};
    }

    void writesOneFramedBlockPerEntry()
    {
        QFETCH(std::optional<QString>, error);
        QFETCH(QStringList, frames);
        QFETCH(QString, message);
        QFETCH(QStringList, expectedLines);

        const LogEntry entry{LogLevel::Error, message, error, StackTrace(frames), fixedTime};
        {
            LogFileWriter writer(m_folder->path(), u"main.log"_s, quietOptions());
            writer.write(entry);
            writer.write(entry);
        }
        // Lines inside a block end in CRLF, but the block ends with a bare LF after the bottom
        // rule.
        const QByteArray block = (expectedLines.join(u"\r\n"_s) + u"\n"_s).toUtf8();
        QCOMPARE(readAll(m_folder->filePath(u"main.log"_s)), block + block);
    }

    void flushesAtOnceFromWarningUp_data()
    {
        QTest::addColumn<LogLevel>("level");
        QTest::addColumn<bool>("immediate");
        QTest::newRow("debug waits") << LogLevel::Debug << false;
        QTest::newRow("info waits") << LogLevel::Info << false;
        QTest::newRow("warning at once") << LogLevel::Warning << true;
        QTest::newRow("error at once") << LogLevel::Error << true;
        QTest::newRow("fatal at once") << LogLevel::Fatal << true;
    }

    void flushesAtOnceFromWarningUp()
    {
        QFETCH(LogLevel, level);
        QFETCH(bool, immediate);

        LogFileWriterOptions options = quietOptions();
        // A 50 ms flush timer lets the buffered levels reach the file within QTRY_VERIFY's default
        // 5 s.
        options.flushInterval = 50ms;
        LogFileWriter writer(m_folder->path(), u"main.log"_s, options);
        const QString path = writer.currentFilePath();
        writer.write(entryAt(level));
        // Warning, Error and Fatal are on disk as soon as write returns; Debug and Info stay in
        // the buffer.
        QCOMPARE(QFileInfo(path).size() > 0, immediate);
        // Whatever waited is written by the timer.
        QTRY_VERIFY(QFileInfo(path).size() > 0);
        QVERIFY(readAll(path).contains("│ message"));
    }

    void flushesWhenTheBufferIsFull()
    {
        LogFileWriter writer(m_folder->path(), u"main.log"_s, quietOptions());
        const QString path = writer.currentFilePath();
        // 1999 buffered Info entries leave the file empty. The 2000th makes all 2000 be written at
        // once, counted by their bottom corners.
        for (int i = 0; i < 1999; ++i)
            writer.write(entryAt(LogLevel::Info));
        QCOMPARE(QFileInfo(path).size(), 0);
        writer.write(entryAt(LogLevel::Info));
        QCOMPARE(readAll(path).count("└"), 2000);
    }

    void flushesOnDestruction()
    {
        const QString path = m_folder->filePath(u"gateway.log"_s);
        {
            LogFileWriter writer(m_folder->path(), u"gateway.log"_s, quietOptions());
            writer.write(entryAt(LogLevel::Debug, u"last words"_s));
            // Debug is buffered and the timer is an hour away, so only the destructor can have
            // written "last words".
            QCOMPARE(QFileInfo(path).size(), 0);
        }
        QVERIFY(readAll(path).contains("│ last words"));
    }

    void rotatesOnlyAFileLargerThanTheThreshold_data()
    {
        QTest::addColumn<int>("existingBytes");
        QTest::addColumn<bool>("rotated");
        // The threshold is strict: exactly 100 bytes is kept and appended to, and 101 bytes is
        // rotated.
        QTest::newRow("at the threshold: kept") << 100 << false;
        QTest::newRow("one byte over: rotated") << 101 << true;
    }

    void rotatesOnlyAFileLargerThanTheThreshold()
    {
        QFETCH(int, existingBytes);
        QFETCH(bool, rotated);

        const QByteArray previous(existingBytes, 'x');
        writeFile(m_folder->filePath(u"main.log"_s), previous);
        LogFileWriterOptions options = quietOptions();
        options.rotationThresholdBytes = 100;
        LogFileWriter writer(m_folder->path(), u"main.log"_s, options); // checks at start
        writer.write(entryAt(LogLevel::Warning, u"after"_s));

        // When rotated, the old bytes move unchanged into one log_ file and the new entry goes to
        // a fresh main.log. Otherwise main.log still starts with the old bytes.
        const QStringList rotatedFiles = rotatedFileNames();
        QCOMPARE(rotatedFiles.size(), rotated ? 1 : 0);
        const QByteArray current = readAll(writer.currentFilePath());
        QCOMPARE(current.startsWith(previous), !rotated);
        QVERIFY(current.contains("│ after"));
        if (rotated) {
            QVERIFY2(rotatedName.match(rotatedFiles.first()).hasMatch(), qPrintable(rotatedFiles.first()));
            // The date in the name is today's local date.
            QVERIFY(rotatedFiles.first().contains(QDate::currentDate().toString(u"dd-MM-yyyy"_s)));
            QCOMPARE(readAll(m_folder->filePath(rotatedFiles.first())), previous);
        }
    }

    void rotationTimerRotatesAGrowingFile()
    {
        LogFileWriterOptions options;
        options.rotationThresholdBytes = 10;
        // Construction sees an empty file, so the 20 ms timer does the rotation. The Warning
        // block, flushed at once, takes the file past 10 bytes.
        options.rotationInterval = 20ms;
        LogFileWriter writer(m_folder->path(), u"main.log"_s, options);
        writer.write(entryAt(LogLevel::Warning));
        QTRY_COMPARE(rotatedFileNames().size(), 1);
        // After rotating, the current path exists again and is empty.
        QCOMPARE(QFileInfo(writer.currentFilePath()).size(), 0);
    }

    void pruningKeepsTheNewestRotatedFilesOnly()
    {
        // Files 25 rotated-looking files dated a year ago, each 60 s newer than the one before,
        // with hex suffixes 000000 to 000018.
        const QDateTime longAgo = QDateTime::currentDateTime().addYears(-1);
        QStringList oldRotated;
        for (int i = 0; i < 25; ++i) {
            oldRotated.append(u"log_01-01-2023_%1.log"_s.arg(i, 6, 16, QLatin1Char('0')));
            writeFile(m_folder->filePath(oldRotated.last()), "old", longAgo.addSecs(i * 60));
        }
        // These do not match log_*.log, including a .txt that uses the rotated date form. They are
        // older still and must survive pruning.
        const QStringList others{u"gateway.log"_s, u"notes.txt"_s, u"log_01-01-2023.txt"_s};
        for (const QString &other : others)
            writeFile(m_folder->filePath(other), "other", longAgo.addYears(-1));
        // 200 bytes against a 100-byte threshold: construction rotates main.log, making a 26th
        // rotated file.
        writeFile(m_folder->filePath(u"main.log"_s), QByteArray(200, 'x'));

        LogFileWriterOptions options = quietOptions();
        options.rotationThresholdBytes = 100;
        const LogFileWriter writer(m_folder->path(), u"main.log"_s, options);

        const QStringList rotated = rotatedFileNames();
        // 20 remain: the new one plus the 19 newest old ones, so the six oldest (i = 0 to 5) are
        // deleted.
        QCOMPARE(rotated.size(), 20);
        const QStringList survivingOld = oldRotated.mid(6); // the 19 newest of the 25
        for (const QString &name : survivingOld)
            QVERIFY2(rotated.contains(name), qPrintable(name));
        for (const QString &name : others)
            QVERIFY2(QFileInfo::exists(m_folder->filePath(name)), qPrintable(name));
        // main.log is recreated after being rotated away.
        QVERIFY(QFileInfo::exists(writer.currentFilePath()));
    }

    void reopensACurrentFileThatWentMissing()
    {
        LogFileWriter writer(m_folder->path(), u"main.log"_s, quietOptions());
        // The writer created its file at construction; removing it tests recovery.
        QVERIFY(QFile::remove(writer.currentFilePath()));
        // checkRotation must notice the missing file, so the next entry lands in a file at the
        // same path.
        writer.checkRotation();
        writer.write(entryAt(LogLevel::Warning, u"back"_s));
        QVERIFY(readAll(writer.currentFilePath()).contains("│ back"));
    }

private:
    QStringList rotatedFileNames() const
    {
        // Sorted by name; only files matching log_*.log count as rotated.
        return QDir(m_folder->path()).entryList({u"log_*.log"_s}, QDir::Files, QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> m_folder;
};

VELTARO_TEST_MAIN(TestLogFileWriter)
#include "test_log_file_writer.moc"
