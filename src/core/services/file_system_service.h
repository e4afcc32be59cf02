#pragma once

#include "core/services/i_process_launcher.h"
#include "core/services/platform_programs.h"

#include <QCoroTask>

#include <memory>

class ILogRepository;

// Shows folders to the user in the platform's file manager.
class FileSystemService
{
public:
    FileSystemService(std::shared_ptr<IProcessLauncher> launcher, PlatformPrograms programs,
                      std::shared_ptr<ILogRepository> log);

    // Never fails: a file manager that cannot start is logged.
    QCoro::Task<> openDirectoryInFileManager(QString path);

private:
    std::shared_ptr<IProcessLauncher> m_launcher;
    PlatformPrograms m_programs;
    std::shared_ptr<ILogRepository> m_log;
};
