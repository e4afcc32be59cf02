#pragma once

#include "core/log/i_log_repository.h"

#include <QCoroTask>

#include <memory>

// Opens the current main log file in the platform's text editor; its failure text is shown as it is.
class OpenLatestLogFileUseCase
{
public:
    explicit OpenLatestLogFileUseCase(std::shared_ptr<ILogRepository> repository);

    QCoro::Task<> execute();

private:
    std::shared_ptr<ILogRepository> m_repository;
};
