#pragma once

#include "core/http/http_failure.h"
#include "core/http/http_request.h"

// A hook in the client's chain. Interceptors run in the order they were given: onRequest before
// sending, onError for every failed exchange (they may log; the failure goes on unchanged).
class HttpInterceptor
{
public:
    virtual ~HttpInterceptor() = default;
    virtual void onRequest(HttpRequest &request) { Q_UNUSED(request); }
    virtual void onError(const HttpFailure &failure) { Q_UNUSED(failure); }
};
