/*
 * Delegates to the repository's openLatestLogFile; its exceptions reach the caller unchanged.
 */
#include "features/log/domain/open_latest_log_file_use_case.h"

OpenLatestLogFileUseCase::OpenLatestLogFileUseCase(std::shared_ptr<ILogRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<> OpenLatestLogFileUseCase::execute()
{
    co_await m_repository->openLatestLogFile();
}
