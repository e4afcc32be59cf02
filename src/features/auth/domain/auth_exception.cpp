/*
 * The message goes unchanged to the AppException base; no other state is added.
 */
#include "features/auth/domain/auth_exception.h"

AuthException::AuthException(QString message)
    : AppException(std::move(message))
{}
