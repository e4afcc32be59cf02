#include "core/services/file_system_service.h"

#include "core/log/i_log_repository.h"

#include <QDir>

// Opens a folder by launching the configured file manager detached, with the path as its only
// argument; a std::exception thrown by the launch is logged rather than passed on.
FileSystemService::FileSystemService(std::shared_ptr<IProcessLauncher> launcher, PlatformPrograms programs,
                                     std::shared_ptr<ILogRepository> log)
    : m_launcher(std::move(launcher))
    , m_programs(std::move(programs))
    , m_log(std::move(log))
{}

QCoro::Task<> FileSystemService::openDirectoryInFileManager(QString path)
{
    try {
        // On Windows "C:/Scans/2" becomes "C:\Scans\2"; on other platforms the path is left as it
        // is.
        m_launcher->startDetached(m_programs.fileManager, {QDir::toNativeSeparators(path)});
    } catch (const std::exception &error) {
        m_log->logError(QStringLiteral("Error opening directory in file manager: %1").arg(path), error);
    }
    co_return;
}
