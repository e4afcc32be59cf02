/*
 * Keeps the client-facing code beside the message held by AppException, and formats both for logs.
 */
#include "core/cloud/cloud_auth_exception.h"

CloudAuthException::CloudAuthException(QString code, QString message)
    : AppException(std::move(message))
    , m_code(std::move(code))
{}

QString CloudAuthException::toString() const
{
    return QStringLiteral("CloudAuthException [%1]: %2").arg(m_code, message());
}
