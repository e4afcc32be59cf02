#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

class IGatewayRepository;

// Removes one photograph from the gateway's memory.
class DeleteCameraFileUseCase
{
public:
    explicit DeleteCameraFileUseCase(std::shared_ptr<IGatewayRepository> repository);

    QCoro::Task<> fromPath(QString fullPath);

private:
    std::shared_ptr<IGatewayRepository> m_repository;
};
