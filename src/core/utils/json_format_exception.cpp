#include "core/utils/json_format_exception.h"

JsonFormatException::JsonFormatException(QString message)
    : AppException(std::move(message))
{}

QString JsonFormatException::toString() const
{
    return QStringLiteral("FormatException: ") + message();
}
