#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

class IAccessPointRepository;

// Asks whether the access point of the device network answers at its address.
class IsReachableUseCase
{
public:
    IsReachableUseCase(std::shared_ptr<IAccessPointRepository> repository, QString accessPointIp);

    QCoro::Task<bool> execute() const;
    const QString &accessPointIp() const { return m_accessPointIp; }

private:
    std::shared_ptr<IAccessPointRepository> m_repository;
    QString m_accessPointIp;
};
