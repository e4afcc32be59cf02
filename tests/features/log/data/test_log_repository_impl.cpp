/*
 * Tests LogRepositoryImpl on several points: where its log folder is, and how it fills the stack.
 * It also checks which entries it hands to an attached cloud sink and in what form, and how a
 * failing sink becomes a warning in the file. Further tests cover logging into an unwritable
 * folder, and how opening the latest file or the logs folder reports the launched program's
 * result. Fake sinks either record entries or fail at one of three points of add, and a fake
 * launcher throws on every start. Small shell scripts play the editor and the file manager,
 * writing their argument count and first argument to files the tests then read. Each test gets a
 * fresh QTemporaryDir from init, and cleanup deletes the application log folder that create writes
 * into.
 */
#include "core/http/http_failure.h"
#include "core/services/process_launcher.h"
#include "core/utils/app_exception.h"
#include "features/log/data/log_repository_impl.h"
#include "features/log/domain/open_latest_log_file_use_case.h"
#include "features/log/domain/open_logs_folder_use_case.h"
#include "support/isolated_user_folders.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

using SharedFailure = std::shared_ptr<const std::exception>;
// Lets a shared exception pointer be a QTest data column; a null pointer means no error object.
Q_DECLARE_METATYPE(SharedFailure)

namespace {

const QString quotaExceeded = u"quota exceeded"_s;
// The empty text failureTextOf returns when the task finishes without throwing.
const QString noFailure;
const QString nonStandardFailure = u"non-standard failure"_s;
// The closing rule of a block, used to check that the warning is the file's last block.
const QString bottom = u"└"_s + QString(99, QChar(u'─'));

// Keeps every entry it receives; add finishes without suspending.
class RecordingCloudSink final : public ICloudLogSink
{
public:
    QList<CloudLogEntry> entries;

    QCoro::Task<> add(CloudLogEntry entry) override
    {
        entries.append(std::move(entry));
        co_return;
    }
};

class FailingCloudSink final : public ICloudLogSink
{
public:
    // BeforeTask throws from add itself; InTask returns a task that throws without waiting;
    // AfterWaiting returns a task that throws only after 20 ms.
    enum class When
    {
        BeforeTask,
        InTask,
        AfterWaiting
    };

    explicit FailingCloudSink(When when)
        : m_when(when)
    {}

    // Expected to be 1 after one logged error.
    int calls = 0;

    QCoro::Task<> add(CloudLogEntry entry) override
    {
        Q_UNUSED(entry);
        ++calls;
        if (m_when == When::BeforeTask)
            throw AppException(quotaExceeded);
        return fail(m_when == When::AfterWaiting);
    }

private:
    static QCoro::Task<> fail(bool afterWaiting)
    {
        if (afterWaiting)
            co_await QCoro::sleepFor(20ms);
        throw AppException(quotaExceeded);
    }

    When m_when;
};

// QCoro::waitFor never returns when the task throws; this hands the failure back as text.
QCoro::Task<QString> failureTextOf(QCoro::Task<> task)
{
    // AppException is caught first, so its toString form with the "Exception: " prefix is
    // compared; any other std::exception yields what().
    try {
        co_await std::move(task);
    } catch (const AppException &failure) {
        co_return failure.toString();
    } catch (const std::exception &failure) {
        co_return QString::fromUtf8(failure.what());
    }
    co_return noFailure;
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns an empty path if the file cannot be created.
QString writeScript(const QTemporaryDir &folder, const QString &name, const QString &body)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // A /bin/sh line, the body and a newline; owner-only read, write and execute make it runnable
    // by path.
    file.write("#!/bin/sh\n" + body.toUtf8() + '\n');
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

HttpRequest requestTo(const QString &url)
{
    HttpRequest request;
    request.url = QUrl(url);
    return request;
}

// Only the text editor is set; the other programs keep their defaults.
PlatformPrograms withEditor(const QString &editor)
{
    PlatformPrograms programs;
    programs.textEditor = editor;
    return programs;
}

PlatformPrograms withFileManager(const QString &fileManager)
{
    PlatformPrograms programs;
    programs.fileManager = fileManager;
    return programs;
}

// Turns a pointer to a concrete exception type into SharedFailure, so it can be streamed into a
// row of that column type.
SharedFailure failure(std::shared_ptr<const std::exception> failure)
{
    return failure;
}

// Every start fails with "Cannot start " followed by the program path.
class UnstartableLauncher final : public IProcessLauncher
{
public:
    void startDetached(const QString &program, const QStringList &) override { throw cannotStart(program); }
    // run throws before returning any task, like startDetached.
    QCoro::Task<int> run(const QString &program, const QStringList &) override { throw cannotStart(program); }

private:
    static AppException cannotStart(const QString &program)
    {
        return AppException(u"Cannot start "_s + program);
    }
};

} // namespace

// Outside the anonymous namespace and kept whole by the compiler, so that its frame has a name.
[[gnu::noipa]] void logWarningFromANamedCaller(ILogRepository &log)
{
    // No stack is given here, so the one the repository captures should have this function as
    // frame #0.
    log.logWarning(u"where"_s);
}

class TestLogRepositoryImpl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    // Removes the application log folder after each test, so files made by create do not carry
    // over.
    void cleanup() { QDir(QCoro::waitFor(LogRepositoryImpl::getLogDirectoryPath())).removeRecursively(); }

    void logDirectoryIsTheLogsFolderOfTheApplicationData()
    {
        const QString directory = QCoro::waitFor(LogRepositoryImpl::getLogDirectoryPath());
        // The folder is AppDataLocation plus "/logs", it exists after the call, and a repository's
        // current file lies directly in it.
        QCOMPARE(directory, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/logs"_s);
        QVERIFY(QFileInfo(directory).isDir());
        const auto repository = createRepository(u"gateway.log"_s);
        QCOMPARE(repository->currentFilePath(), directory + u"/gateway.log"_s);
    }

    void stackStartsAtTheCallerUnlessOneIsGiven()
    {
        const auto repository = createRepository();
        // No stack given: the captured one must start at the caller. The second call passes its
        // own stack, which is written as given.
        logWarningFromANamedCaller(*repository);
        repository->logError(u"given"_s, nullptr, StackTrace({u"given frame"_s}));
        const QString text = readAll(repository->currentFilePath());
        QVERIFY2(text.contains(u"│ #0   logWarningFromANamedCaller(ILogRepository&) ("_s), qPrintable(text));
        QVERIFY(text.contains(u"│ #0   given frame\r\n"_s));
    }

    void handsErrorsAndExceptionsToTheCloud_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("message");
        QTest::addColumn<SharedFailure>("error");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QStringList>("expected");

        // Text of the record expected to be sent, with an empty time, to match the sent entries
        // once their time is cleared below.
        const auto expected = [](QString level, QString message, std::optional<QString> error,
                                 std::optional<QString> stack) {
            return QStringList{CloudLogEntry{level, message, error, stack, {}}.toString()};
        };
        const SharedFailure none;
        const HttpRequest request = requestTo(u"http://127.0.0.1:32768/api/patients"_s);

        QTest::newRow("error as error")
            << u"error"_s << u"Patient list failed"_s << failure(std::make_shared<AppException>(u"boom"_s))
            << QStringList{u"frame a"_s, u"frame b"_s}
            << expected(u"error"_s, u"Patient list failed"_s, u"Exception: boom"_s,
                        u"#0   frame a\n#1   frame b"_s);
        // A std::runtime_error gives its what() text without a prefix; an empty frame list gives
        // no stack at all.
        QTest::newRow("exception as exception, no stack given")
            << u"exception"_s << u"Unhandled"_s << failure(std::make_shared<std::runtime_error>("crash"))
            << QStringList() << expected(u"exception"_s, u"Unhandled"_s, u"crash"_s, std::nullopt);
        QTest::newRow("error without error object")
            << u"error"_s << u"plain"_s << none << QStringList()
            << expected(u"error"_s, u"plain"_s, std::nullopt, std::nullopt);
        // Rows with an empty expected list must not reach the sink. They are warnings, all three
        // HTTP time-outs whichever call is used, the server discovery message, and an AppException
        // about the server IP.
        QTest::newRow("warning stays in the file")
            << u"warning"_s << u"careful"_s << failure(std::make_shared<AppException>(u"boom"_s))
            << QStringList() << QStringList();
        QTest::newRow("connection time-out")
            << u"error"_s << u"slow"_s << failure(std::make_shared<HttpConnectionTimeout>(request, u"t"_s))
            << QStringList() << QStringList();
        QTest::newRow("send time-out")
            << u"exception"_s << u"slow"_s << failure(std::make_shared<HttpSendTimeout>(request, u"t"_s))
            << QStringList() << QStringList();
        QTest::newRow("receive time-out")
            << u"error"_s << u"slow"_s << failure(std::make_shared<HttpReceiveTimeout>(request, u"t"_s))
            << QStringList() << QStringList();
        // Other HTTP failures are sent, rendered as "HttpFailure [connection error]: " plus the
        // reason.
        QTest::newRow("other HTTP failure still sent")
            << u"error"_s << u"refused"_s
            << failure(std::make_shared<HttpConnectionError>(request, u"Connection refused"_s))
            << QStringList()
            << expected(u"error"_s, u"refused"_s, u"HttpFailure [connection error]: Connection refused"_s,
                        std::nullopt);
        QTest::newRow("server discovery message")
            << u"error"_s << u"An error occurred discovering the server IP address: none"_s << none
            << QStringList() << QStringList();
        QTest::newRow("server IP not found")
            << u"error"_s << u"Discovery"_s
            << failure(std::make_shared<AppException>(u"Server IP could not be found"_s)) << QStringList()
            << QStringList();
    }

    void handsErrorsAndExceptionsToTheCloud()
    {
        QFETCH(QString, call);
        QFETCH(QString, message);
        QFETCH(SharedFailure, error);
        QFETCH(QStringList, frames);
        QFETCH(QStringList, expected);

        const auto repository = createRepository();
        const auto sink = std::make_shared<RecordingCloudSink>();
        repository->attachCloudSink(sink);
        const StackTrace stack(frames);
        // The error object is passed as a raw pointer; a null SharedFailure passes nullptr.
        if (call == u"error"_s)
            repository->logError(message, error.get(), stack);
        else if (call == u"exception"_s)
            repository->logException(message, error.get(), stack);
        else
            repository->logWarning(message, error.get(), stack);

        const QString text = readAll(repository->currentFilePath());
        // Every row, sent or not, still writes its message to the file.
        QVERIFY2(text.contains(u"│ "_s + message + u"\r\n"_s), qPrintable(text));
        QStringList sent;
        for (CloudLogEntry entry : sink->entries) {
            // The record carries the entry's own time, the one written in the file.
            QVERIFY(text.contains(u"│ "_s + entry.time.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s)));
            // The time is cleared only after that check, so the comparison with expected ignores
            // it.
            entry.time = {};
            sent.append(entry.toString());
        }
        QCOMPARE(sent, expected);
    }

    void cloudFailureBecomesAWarningInTheFile_data()
    {
        QTest::addColumn<int>("when");
        QTest::newRow("sink throws before giving a task") << int(FailingCloudSink::When::BeforeTask);
        QTest::newRow("sink task fails at once") << int(FailingCloudSink::When::InTask);
        QTest::newRow("sink task fails later") << int(FailingCloudSink::When::AfterWaiting);
    }

    void cloudFailureBecomesAWarningInTheFile()
    {
        QFETCH(int, when);
        // Only AfterWaiting fails after the logging call has returned, so only then is the warning
        // still missing at the first read.
        const bool later = when == int(FailingCloudSink::When::AfterWaiting);

        const auto repository = createRepository();
        const auto sink = std::make_shared<FailingCloudSink>(FailingCloudSink::When(when));
        repository->attachCloudSink(sink);
        repository->logError(u"Patient list failed"_s);
        const QString path = repository->currentFilePath();
        // The caller never waits for the cloud.
        QCOMPARE(readAll(path).contains(u"Firestore log failed"_s), !later);
        // Polls until the delayed failure has been written too.
        QTRY_VERIFY(readAll(path).contains(u"Firestore log failed"_s));

        const QString text = readAll(path);
        QCOMPARE(sink->calls, 1);
        // The warning comes after the entry whose sending failed.
        QVERIFY(text.indexOf(u"│ Patient list failed"_s) < text.indexOf(u"│ Firestore log failed"_s));
        // The warning is the last block, found from the last top corner. Its error section holds
        // the sink's exception, it has a stack, and its message is "Firestore log failed".
        const QString warning = text.mid(text.lastIndexOf(u"┌"_s));
        QVERIFY2(
            warning.startsWith(u"┌"_s + QString(99, QChar(u'─')) + u"\r\n│ Exception: quota exceeded\r\n├"_s),
            qPrintable(warning));
        QVERIFY(warning.contains(u"│ #0   "_s));
        QVERIFY(warning.endsWith(u"│ Firestore log failed\r\n"_s + bottom + u"\n"_s));
    }

    void loggingNeverThrowsEvenWithoutAFile()
    {
        QFile blocker(m_folder->filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The folder cannot exist: a plain file stands where its parent should be.
        LogRepositoryImpl repository(
            std::make_unique<LogFileWriter>(m_folder->filePath(u"blocker/logs"_s), u"main.log"_s),
            std::make_shared<ProcessLauncher>(), PlatformPrograms{});
        // add throws at once, so for errors and exceptions both the file and the cloud paths fail.
        repository.attachCloudSink(std::make_shared<FailingCloudSink>(FailingCloudSink::When::BeforeTask));
        const AppException error(u"boom"_s);
        // Every level, with the error passed by reference and by pointer, must return normally; a
        // throw here fails the test.
        repository.logError(u"e"_s, error);
        repository.logException(u"x"_s, error);
        repository.logWarning(u"w"_s, &error);
        repository.logInfo(u"i"_s);
        repository.logDebug(u"d"_s, &error);
        // Nothing could be written anywhere.
        QVERIFY(!QFileInfo::exists(repository.currentFilePath()));
    }

    void openLatestLogFileReportsTheEditorsEnd_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("expected");

        // Every failure is wrapped: this prefix, then the inner exception's text.
        const QString prefix = u"Exception: Erreur lors de l'ouverture du fichier avec Notepad: "_s;
        // Exit code 0 is success; any other code becomes "(code: N)" inside the inner message.
        QTest::newRow("exit code 0: done") << u"/bin/true"_s << QString();
        QTest::newRow("exit code 1")
            << u"/bin/false"_s
            << prefix + u"Exception: Impossible d'ouvrir le fichier avec Notepad (code: 1)"_s;
        QTest::newRow("exit code 3")
            << u"exit 3"_s << prefix + u"Exception: Impossible d'ouvrir le fichier avec Notepad (code: 3)"_s;
    }

    void openLatestLogFileReportsTheEditorsEnd()
    {
        QFETCH(QString, editor);
        QFETCH(QString, expected);

        // A value not starting with '/' is a script body; "exit 3" becomes a script that exits
        // with 3.
        if (!editor.startsWith(u'/'))
            editor = writeScript(*m_folder, u"editor"_s, editor);
        const auto repository = createRepository(u"main.log"_s, withEditor(editor));
        OpenLatestLogFileUseCase useCase(repository);
        QCOMPARE(QCoro::waitFor(failureTextOf(useCase.execute())), expected);
    }

    void openLatestLogFileReportsAnEditorThatCannotStart()
    {
        // Built directly to inject UnstartableLauncher; the launcher's own text survives inside
        // the wrapped message.
        LogRepositoryImpl repository(std::make_unique<LogFileWriter>(m_folder->path(), u"main.log"_s),
                                     std::make_shared<UnstartableLauncher>(), withEditor(u"/opt/editor"_s));
        QCOMPARE(
            QCoro::waitFor(failureTextOf(repository.openLatestLogFile())),
            u"Exception: Erreur lors de l'ouverture du fichier avec Notepad: Exception: Cannot start /opt/editor"_s);
    }

    void openLatestLogFileGivesTheEditorTheCurrentFileWithEverythingWritten()
    {
        const QString seen = m_folder->filePath(u"seen"_s);
        // The script records its argument count and first argument, then copies the file it got,
        // capturing what was on disk while it ran.
        const QString editor = writeScript(*m_folder, u"editor"_s,
                                           u"printf '%s\\n' \"$#\" \"$1\" > '"_s + seen +
                                               u".args'\ncp \"$1\" '"_s + seen + u".log'"_s);
        const auto repository = createRepository(u"main.log"_s, withEditor(editor));
        // Info stays buffered in the writer. The copy must still contain it, so opening the file
        // writes the buffer first.
        repository->logInfo(u"still in memory"_s);

        QCOMPARE(QCoro::waitFor(failureTextOf(OpenLatestLogFileUseCase(repository).execute())), QString());
        // Exactly one argument: the current file's path.
        QCOMPARE(readAll(seen + u".args"_s), u"1\n"_s + repository->currentFilePath() + u"\n"_s);
        QVERIFY(readAll(seen + u".log"_s).contains(u"│ still in memory"_s));
    }

    void openLatestLogFileFailsWhenTheFileIsMissing()
    {
        const auto repository = createRepository(u"main.log"_s, withEditor(u"/bin/true"_s));
        // The missing file gives its own message, not an editor failure, even though /bin/true
        // would succeed.
        QVERIFY(QFile::remove(repository->currentFilePath()));
        QCOMPARE(QCoro::waitFor(failureTextOf(OpenLatestLogFileUseCase(repository).execute())),
                 u"Exception: Le dernier fichier de log n'existe pas."_s);
    }

    void openLogsFolderStartsTheFileManagerOnTheLogDirectory()
    {
        const QString seen = m_folder->filePath(u"seen.args"_s);
        const QString manager =
            writeScript(*m_folder, u"manager"_s, u"printf '%s\\n' \"$#\" \"$1\" > '"_s + seen + u"'"_s);
        const auto repository = createRepository(u"main.log"_s, withFileManager(manager));
        // The script may not have run when execute returns, so its output file is polled.
        QCOMPARE(QCoro::waitFor(failureTextOf(OpenLogsFolderUseCase(repository).execute())), QString());
        const QString directory = QCoro::waitFor(LogRepositoryImpl::getLogDirectoryPath());
        QTRY_COMPARE(readAll(seen), u"1\n"_s + directory + u"\n"_s);
    }

    void openLogsFolderPassesOnAFailureToStart()
    {
        // A program that does not exist must surface as an AppException from execute, whatever its
        // text.
        const auto repository = createRepository(u"main.log"_s, withFileManager(u"/nonexistent/manager"_s));
        const QString failure = QCoro::waitFor(failureTextOf(OpenLogsFolderUseCase(repository).execute()));
        QVERIFY2(failure.startsWith(u"Exception: "_s), qPrintable(failure));
    }

private:
    // Creates the repository in the application log folder, not in m_folder; cleanup removes that
    // folder.
    static std::shared_ptr<LogRepositoryImpl> createRepository(const QString &fileName = u"main.log"_s,
                                                               PlatformPrograms programs = {})
    {
        return QCoro::waitFor(
            LogRepositoryImpl::create(fileName, std::make_shared<ProcessLauncher>(), std::move(programs)));
    }

    std::unique_ptr<QTemporaryDir> m_folder;
};

VELTARO_TEST_MAIN(TestLogRepositoryImpl)
#include "test_log_repository_impl.moc"
