#pragma once

#include "features/gateway/domain/entities/log_file_entity.h"

#include <QCoroTask>

#include <memory>

class IGatewayRepository;

// The gateway's current log file, with its text.
class GetLatestLogFileUseCase
{
public:
    explicit GetLatestLogFileUseCase(std::shared_ptr<IGatewayRepository> repository);

    QCoro::Task<LogFileEntity> execute();

private:
    std::shared_ptr<IGatewayRepository> m_repository;
};
