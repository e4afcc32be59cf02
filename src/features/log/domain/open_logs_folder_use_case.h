#pragma once

#include "core/log/i_log_repository.h"

#include <QCoroTask>

#include <memory>

// Shows the log folder to support in the platform's file manager.
class OpenLogsFolderUseCase
{
public:
    explicit OpenLogsFolderUseCase(std::shared_ptr<ILogRepository> repository);

    QCoro::Task<> execute();

private:
    std::shared_ptr<ILogRepository> m_repository;
};
