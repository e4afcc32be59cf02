#include "core/services/secure_store_exception.h"

SecureStoreException::SecureStoreException(QString message)
    : AppException(std::move(message))
{}

QString SecureStoreException::toString() const
{
    return QStringLiteral("SecureStoreException: ") + message();
}
