#pragma once

#include <QCoroTask>
#include <QString>

// Whether a device of the practice network answers one echo request.
class IAccessPointRepository
{
public:
    virtual ~IAccessPointRepository() = default;
    // False, never an error, when the device is silent or the check cannot be made at all.
    virtual QCoro::Task<bool> isReachable(QString address) = 0;
};
