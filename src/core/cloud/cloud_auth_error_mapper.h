#pragma once

#include "core/cloud/cloud_auth_exception.h"

class HttpFailure;

// Turns a failed exchange with the authentication or token service into the exception the
// sign-in screen understands, with the codes the service's own client libraries use.
class CloudAuthErrorMapper
{
public:
    static CloudAuthException fromFailure(const HttpFailure &failure);
    // "EMAIL_NOT_FOUND" gives "user-not-found"; a code without its own entry is written in lower
    // case with hyphens ("OPERATION_NOT_ALLOWED" gives "operation-not-allowed").
    static QString codeFor(const QString &serverCode);
    // The refresh token can no longer be used: the session is over.
    static bool endsSession(const QString &code);
};
