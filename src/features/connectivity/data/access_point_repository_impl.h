#pragma once

#include "features/connectivity/domain/repositories/i_access_point_repository.h"

#include <QStringList>

#include <memory>

class ILogRepository;

// One echo request through the platform's ping program, named by its full path. A program that
// cannot be started is a failed check like any other: it is logged once, not every second.
class AccessPointRepositoryImpl final : public IAccessPointRepository
{
public:
    AccessPointRepositoryImpl(QString pingProgram, std::shared_ptr<ILogRepository> log);

    QCoro::Task<bool> isReachable(QString address) override;

    // One request, two seconds to answer, in the platform's own syntax.
    static QStringList pingArguments(const QString &address);

private:
    QString m_pingProgram;
    std::shared_ptr<ILogRepository> m_log;
    bool m_startFailureLogged = false;
};
