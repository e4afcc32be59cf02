#pragma once

#include "core/utils/app_exception.h"

// A JSON record whose field is missing, null or of the wrong kind.
class JsonTypeError : public AppException
{
public:
    explicit JsonTypeError(QString message);

    // "TypeError: <message>"
    QString toString() const override;
};
