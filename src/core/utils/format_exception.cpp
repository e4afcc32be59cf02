/*
 * Failure for a text of the wrong shape, shown as "FormatException: " plus its message.
 */
#include "core/utils/format_exception.h"

FormatException::FormatException(QString message)
    : AppException(std::move(message))
{}

QString FormatException::toString() const
{
    return QStringLiteral("FormatException: ") + message();
}
