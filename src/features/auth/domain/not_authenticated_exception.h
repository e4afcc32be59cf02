#pragma once

#include "features/auth/domain/auth_exception.h"

// No user id can be determined for a server call. Its text form is its message.
class NotAuthenticatedException final : public AuthException
{
public:
    static QString defaultMessage();

    NotAuthenticatedException();

    QString toString() const override;
};
