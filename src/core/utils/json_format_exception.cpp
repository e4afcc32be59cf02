/*
 * Derives from FormatException, so its text also reads "FormatException: <message>".
 */
#include "core/utils/json_format_exception.h"

JsonFormatException::JsonFormatException(QString message)
    : FormatException(std::move(message))
{}
