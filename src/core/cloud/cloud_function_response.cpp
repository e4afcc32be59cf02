/*
 * Formats a function's answer for logs, with the body shown as its raw bytes read as UTF-8.
 */
#include "core/cloud/cloud_function_response.h"

QString CloudFunctionResponse::toString() const
{
    return QStringLiteral("CloudFunctionResponse(statusCode: %1, body: %2)")
        .arg(QString::number(statusCode), QString::fromUtf8(bodyBytes));
}
