/*
 * Error for rejected argument values, whose text starts with "Invalid argument(s): ".
 */
#include "core/utils/argument_error.h"

ArgumentError::ArgumentError(QString message)
    : AppException(std::move(message))
{}

QString ArgumentError::toString() const
{
    return QStringLiteral("Invalid argument(s): ") + message();
}
