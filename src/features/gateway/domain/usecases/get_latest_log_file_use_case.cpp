/*
 * Returns the repository's task for the gateway's current log file as is, and each execute() call
 * makes a new repository request.
 */
#include "features/gateway/domain/usecases/get_latest_log_file_use_case.h"

#include "features/gateway/domain/repositories/i_gateway_repository.h"

GetLatestLogFileUseCase::GetLatestLogFileUseCase(std::shared_ptr<IGatewayRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<LogFileEntity> GetLatestLogFileUseCase::execute()
{
    return m_repository->getLatestLogFile();
}
