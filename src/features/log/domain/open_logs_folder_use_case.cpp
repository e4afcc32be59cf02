/*
 * Awaits the repository's openLogsFolder; any failure it throws reaches the caller unchanged.
 */
#include "features/log/domain/open_logs_folder_use_case.h"

OpenLogsFolderUseCase::OpenLogsFolderUseCase(std::shared_ptr<ILogRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<> OpenLogsFolderUseCase::execute()
{
    co_await m_repository->openLogsFolder();
}
