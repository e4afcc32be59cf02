#pragma once

#include "core/utils/app_exception.h"

// Bytes or a value that do not have the JSON shape a caller needs at all (not JSON, or not an
// object where a record is expected), as opposed to a record with a wrong field.
class JsonFormatException : public AppException
{
public:
    explicit JsonFormatException(QString message);

    // "FormatException: <message>"
    QString toString() const override;
};
