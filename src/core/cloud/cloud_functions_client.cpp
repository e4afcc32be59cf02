/*
 * Calls the HTTPS cloud functions. post first checks for a functions address, then gets an ID
 * token from the auth client, which refreshes it by default. It builds the URL from the base and
 * the encoded path, and sends the JSON body with a bearer header. An HTTP error status comes back
 * as an ordinary response; other failures propagate.
 */
#include "core/cloud/cloud_functions_client.h"

#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_not_configured_exception.h"
#include "core/cloud/cloud_service_url.h"
#include "core/http/http_client.h"

#include <QJsonDocument>

namespace {

HttpRequest bearerOptions(const QString &idToken)
{
    HttpRequest options;
    // The ID token goes only into this header, never into the URL.
    options.headers.append(std::make_pair(QByteArrayLiteral("Authorization"), "Bearer " + idToken.toUtf8()));
    return options;
}

CloudFunctionResponse responseOf(const HttpResponse &response)
{
    return CloudFunctionResponse{response.statusCode, response.json(), response.body};
}

QString encodedPath(const QString &path)
{
    // "resolveAccessGate" and "/resolveAccessGate" give the same path. Every character except
    // unreserved ones and slashes is percent-encoded, so "/a b" becomes "/a%20b".
    const QString absolute = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    return QString::fromLatin1(QUrl::toPercentEncoding(absolute, QByteArrayLiteral("/")));
}

} // namespace

CloudFunctionsClient::CloudFunctionsClient(std::shared_ptr<HttpClient> http, CloudConfig config,
                                           std::shared_ptr<CloudAuthClient> auth)
    : m_http(std::move(http))
    , m_config(std::move(config))
    , m_auth(std::move(auth))
{}

QCoro::Task<CloudFunctionResponse> CloudFunctionsClient::post(QString path, QJsonObject body,
                                                              bool forceRefreshToken)
{
    // Checked before the token request, so a deployment without functions fails here without
    // contacting the auth service.
    if (m_config.functionsBaseUrl.isEmpty())
        throw CloudNotConfiguredException::noFunctionsBaseUrl();
    // When nobody is signed in this throws no-current-user, and no request is sent.
    const QString idToken = co_await m_auth->getIdToken(forceRefreshToken);
    const QUrl url = CloudServiceUrl::build(m_config.functionsBaseUrl, encodedPath(path));
    std::optional<CloudFunctionResponse> refused;
    // Only HttpBadResponse, which carries the answer, is turned into a response. Time-outs and
    // connection errors pass through unchanged.
    try {
        const HttpResponse response =
            co_await m_http->post(url, HttpBody::json(QJsonDocument(body)), bearerOptions(idToken));
        co_return responseOf(response);
    } catch (const HttpBadResponse &failure) {
        refused = responseOf(*failure.response());
    }
    co_return *refused;
}
