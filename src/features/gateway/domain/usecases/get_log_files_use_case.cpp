/*
 * Delegates the listing of every gateway log file to the repository, adding no filtering, ordering
 * or error handling of its own.
 */
#include "features/gateway/domain/usecases/get_log_files_use_case.h"

#include "features/gateway/domain/repositories/i_gateway_repository.h"

GetLogFilesUseCase::GetLogFilesUseCase(std::shared_ptr<IGatewayRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<QList<LogFileEntity>> GetLogFilesUseCase::execute()
{
    return m_repository->getLogFiles();
}
