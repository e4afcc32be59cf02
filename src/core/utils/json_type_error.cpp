/*
 * Type-mismatch error for JSON fields, whose text starts with "TypeError: ".
 */
#include "core/utils/json_type_error.h"

JsonTypeError::JsonTypeError(QString message)
    : AppException(std::move(message))
{}

QString JsonTypeError::toString() const
{
    return QStringLiteral("TypeError: ") + message();
}
