/*
 * Every log call goes to the file writer, and errors and fatal entries accepted by the cloud
 * filter are also handed to an attached cloud sink by a coroutine that runs on after the call
 * returns. create resolves and creates the log directory before building the writer. The folder
 * and the current file are opened through the process launcher with the configured platform
 * programs, and editor failures become AppException with French text. Cloud failures are written
 * back to the file as warnings and never sent to the cloud.
 */
#include "features/log/data/log_repository_impl.h"

#include "core/utils/app_exception.h"
#include "features/log/data/cloud_log_filter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString cloudFailureMessage = QStringLiteral("Firestore log failed");
const QString unknownFailureText = QStringLiteral("unknown failure");

// Only Error and Fatal map to a cloud level name; every other level yields no value, which keeps
// that entry out of the cloud in record.
std::optional<QString> cloudLevel(LogLevel level)
{
    switch (level) {
    case LogLevel::Error:
        return QStringLiteral("error");
    case LogLevel::Fatal:
        return QStringLiteral("exception");
    default:
        return std::nullopt;
    }
}

// The writer arrives from a QPointer, which turns null once the writer is destroyed, so a late
// cloud failure is then dropped instead of written.
void writeCloudFailure(LogFileWriter *writer, const QString &failureText, StackTrace stack)
{
    if (writer)
        writer->write({LogLevel::Warning, cloudFailureMessage, failureText, std::move(stack),
                       QDateTime::currentDateTime()});
}

// The path is only built here; getLogDirectoryPath is what creates the folder.
QString logDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs");
}

QString missingLatestFileText()
{
    return QStringLiteral("Le dernier fichier de log n'existe pas.");
}

AppException editorExitCodeFailure(int exitCode)
{
    return AppException(
        QStringLiteral("Impossible d'ouvrir le fichier avec Notepad (code: %1)").arg(exitCode));
}

AppException editorFailure(const QString &innerText)
{
    return AppException(QStringLiteral("Erreur lors de l'ouverture du fichier avec Notepad: ") + innerText);
}

} // namespace

LogRepositoryImpl::LogRepositoryImpl(std::unique_ptr<LogFileWriter> writer,
                                     std::shared_ptr<IProcessLauncher> launcher, PlatformPrograms programs)
    : m_writer(std::move(writer))
    , m_launcher(std::move(launcher))
    , m_programs(std::move(programs))
{}

// The directory is resolved and created before the writer is constructed with it.
QCoro::Task<std::shared_ptr<LogRepositoryImpl>>
LogRepositoryImpl::create(QString fileName, std::shared_ptr<IProcessLauncher> launcher,
                          PlatformPrograms programs, LogFileWriterOptions options)
{
    const QString directory = co_await getLogDirectoryPath();
    co_return std::make_shared<LogRepositoryImpl>(
        std::make_unique<LogFileWriter>(directory, std::move(fileName), options), std::move(launcher),
        std::move(programs));
}

QCoro::Task<QString> LogRepositoryImpl::getLogDirectoryPath()
{
    const QString directory = logDirectory();
    // The result of mkpath is ignored: a folder that cannot be created still returns its path, and
    // the writer then loses its entries.
    QDir().mkpath(directory);
    co_return directory;
}

void LogRepositoryImpl::attachCloudSink(std::shared_ptr<ICloudLogSink> sink)
{
    m_cloudSink = std::move(sink);
}

QCoro::Task<> LogRepositoryImpl::openLogsFolder()
{
    const QString directory = co_await getLogDirectoryPath();
    // The Windows file manager takes only backslashes.
    m_launcher->startDetached(m_programs.fileManager, {QDir::toNativeSeparators(directory)});
}

QCoro::Task<> LogRepositoryImpl::openLatestLogFile()
{
    const QString path = m_writer->currentFilePath();
    // With no file yet, the caller gets the missing-file message and no editor is started.
    if (!QFileInfo::exists(path))
        throw AppException(missingLatestFileText());
    // What support is about to read should include the entries still waiting in memory.
    m_writer->flush();
    const QStringList arguments{path};
    int exitCode = 0;
    // A launch that throws is wrapped with the failure's text; a non-zero exit code is wrapped
    // twice, the exit-code exception's text becoming the inner text of editorFailure.
    try {
        exitCode = co_await m_launcher->run(m_programs.textEditor, arguments);
    } catch (const std::exception &failure) {
        throw editorFailure(errorText(failure));
    }
    if (exitCode != 0)
        throw editorFailure(editorExitCodeFailure(exitCode).toString());
}

void LogRepositoryImpl::record(LogLevel level, const QString &message, const std::exception *error,
                               const StackTrace &stack)
{
    // A logging call must never fail towards its caller, whatever goes wrong in here.
    try {
        const std::optional<QString> errorTextForm = error ? std::optional(errorText(*error)) : std::nullopt;
        const QDateTime time = QDateTime::currentDateTime();
        // A caller that passes an empty stack gets the current stack with the leading logging
        // frames removed.
        m_writer->write({level, message, errorTextForm, stack.isEmpty() ? callerStack() : stack, time});

        const std::optional<QString> cloudLevelName = cloudLevel(level);
        // The cloud is skipped when no sink is attached yet, the level is below error, or the
        // filter rejects the message.
        if (!m_cloudSink || !cloudLevelName || !CloudLogFilter::accepts(message, error))
            return;
        // The cloud gets only the stack the caller passed; the substitute from callerStack goes to
        // the file alone.
        const std::optional<QString> stackText =
            stack.isEmpty() ? std::nullopt : std::optional(stack.toString());
        // The task is not awaited; its parameters are copied into the coroutine frame, so it keeps
        // its own share of the sink even if attachCloudSink replaces it later.
        handToCloud(m_cloudSink, {*cloudLevelName, message, errorTextForm, stackText, time},
                    QPointer<LogFileWriter>(m_writer.get()));
    } catch (...) {
    }
}

StackTrace LogRepositoryImpl::callerStack() const
{
    // Counting frames to skip would break whenever the compiler inlines a logging call, so the
    // logging frames are recognised by name.
    QStringList frames = StackTrace::current().frames();
    const auto isLoggingFrame = [](const QString &frame) {
        return frame.startsWith(QLatin1String("LogRepositoryImpl::")) ||
               frame.startsWith(QLatin1String("ILogRepository::"));
    };
    // Only the leading run of logging frames is dropped: two LogRepositoryImpl frames followed by
    // a caller frame leave just the caller frame, and a logging frame deeper down stays.
    while (!frames.isEmpty() && isLoggingFrame(frames.constFirst()))
        frames.removeFirst();
    return StackTrace(frames);
}

QCoro::Task<> LogRepositoryImpl::handToCloud(std::shared_ptr<ICloudLogSink> sink, CloudLogEntry entry,
                                             QPointer<LogFileWriter> writer)
{
    // Runs on its own after the logging call returned; its failures go to the file only, so that
    // a broken cloud cannot feed itself.
    try {
        co_await sink->add(std::move(entry));
    } catch (const std::exception &failure) {
        // A failure of the sink is written once to the file and not retried; exceptions not
        // derived from std::exception get the fixed unknown-failure text.
        writeCloudFailure(writer, errorText(failure), StackTrace::current());
    } catch (...) {
        writeCloudFailure(writer, unknownFailureText, StackTrace::current());
    }
}
