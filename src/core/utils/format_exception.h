#pragma once

#include "core/utils/app_exception.h"

// A text that does not have the shape a caller needs (a date, a JSON document…).
class FormatException : public AppException
{
public:
    explicit FormatException(QString message);

    // "FormatException: <message>"
    QString toString() const override;
};
