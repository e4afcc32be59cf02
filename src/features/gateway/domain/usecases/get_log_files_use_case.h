#pragma once

#include "features/gateway/domain/entities/log_file_entity.h"

#include <QCoroTask>
#include <QList>

#include <memory>

class IGatewayRepository;

// Every log file of the gateway, with its text.
class GetLogFilesUseCase
{
public:
    explicit GetLogFilesUseCase(std::shared_ptr<IGatewayRepository> repository);

    QCoro::Task<QList<LogFileEntity>> execute();

private:
    std::shared_ptr<IGatewayRepository> m_repository;
};
