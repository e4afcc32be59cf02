#pragma once

#include "core/cloud/cloud_config.h"
#include "core/cloud/cloud_function_response.h"

#include <QCoroTask>
#include <QJsonObject>

#include <memory>

class CloudAuthClient;
class HttpClient;

// The client of the product's HTTPS cloud functions: a JSON POST to <functions base><path> with
// "Authorization: Bearer <ID token>". Any status comes back as the answer (callers decide what
// 401 or 500 means); the HTTP client's time-outs and connection errors are thrown as they are,
// and without a signed-in user the token request throws CloudAuthException "no-current-user".
class CloudFunctionsClient final
{
public:
    CloudFunctionsClient(std::shared_ptr<HttpClient> http, CloudConfig config,
                         std::shared_ptr<CloudAuthClient> auth);

    // path: "/resolveAccessGate". forceRefreshToken: ask the service for a new ID token first.
    QCoro::Task<CloudFunctionResponse> post(QString path, QJsonObject body, bool forceRefreshToken = true);

private:
    std::shared_ptr<HttpClient> m_http;
    const CloudConfig m_config;
    std::shared_ptr<CloudAuthClient> m_auth;
};
