/*
 * Builds a server error from a code, a message and an optional HTTP status, with a text form and
 * equality over all three.
 */
#include "features/api_server/domain/api_server_exception.h"

ApiServerException::ApiServerException(QString code, QString message, std::optional<int> statusCode)
    : AppException(std::move(message))
    , m_code(std::move(code))
    , m_statusCode(statusCode)
{}

QString ApiServerException::toString() const
{
    return QStringLiteral("ApiServerException(code: %1, message: %2, statusCode: %3)")
        .arg(m_code, message(), m_statusCode ? QString::number(*m_statusCode) : QStringLiteral("null"));
}

bool ApiServerException::operator==(const ApiServerException &other) const
{
    return m_code == other.m_code && message() == other.message() && m_statusCode == other.m_statusCode;
}
