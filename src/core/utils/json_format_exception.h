#pragma once

#include "core/utils/format_exception.h"

// Bytes or a value that do not have the JSON shape a caller needs at all (not JSON, or not an
// object where a record is expected), as opposed to a record with a wrong field.
class JsonFormatException : public FormatException
{
public:
    explicit JsonFormatException(QString message);
};
