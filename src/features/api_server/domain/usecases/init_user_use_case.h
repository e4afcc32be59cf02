#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

class IApiServerRepository;

// Makes sure the practice server has a folder for this account.
class InitUserUseCase
{
public:
    explicit InitUserUseCase(std::shared_ptr<IApiServerRepository> repository);
    QCoro::Task<> execute(QString userId);

private:
    std::shared_ptr<IApiServerRepository> m_repository;
};
