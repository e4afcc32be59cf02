/*
 * Keeps the failure reason beside the message, and prefixes the message with the type name for
 * logs.
 */
#include "core/services/secure_store_exception.h"

SecureStoreException::SecureStoreException(QString message, Reason reason)
    : AppException(std::move(message))
    , m_reason(reason)
{}

QString SecureStoreException::toString() const
{
    return QStringLiteral("SecureStoreException: ") + message();
}
