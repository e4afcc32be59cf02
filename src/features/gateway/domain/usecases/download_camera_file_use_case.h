#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>

class IGatewayRepository;

// The bytes of one photograph of the gateway, named by its full path.
class DownloadCameraFileUseCase
{
public:
    explicit DownloadCameraFileUseCase(std::shared_ptr<IGatewayRepository> repository);

    QCoro::Task<QByteArray> fromPath(QString fullPath);

private:
    std::shared_ptr<IGatewayRepository> m_repository;
};
