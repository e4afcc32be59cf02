#pragma once

#include "core/utils/app_exception.h"

// A failure of the client's own sign-in rules; it carries a French message.
class AuthException : public AppException
{
public:
    explicit AuthException(QString message);
};
