#pragma once

#include "core/utils/app_exception.h"

// A value outside the set an operation accepts, such as a name that maps to no enumeration value.
class ArgumentError : public AppException
{
public:
    explicit ArgumentError(QString message);

    // "Invalid argument(s): <message>"
    QString toString() const override;
};
