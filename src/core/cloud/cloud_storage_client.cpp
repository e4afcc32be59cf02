/*
 * Reads whole objects from the project's storage bucket over HTTP. readObject checks that a bucket
 * is configured and builds the object's address with publicDownloadUrl. It adds the auth client's
 * headers when one was given and answers the response body as it came.
 */
#include "core/cloud/cloud_storage_client.h"

#include "core/cloud/cloud_auth_client.h"
#include "core/cloud/cloud_not_configured_exception.h"
#include "core/cloud/cloud_service_url.h"
#include "core/http/http_client.h"
#include "core/utils/uri_component.h"

namespace {

// Puts the headers into a request's options; every other option keeps its default.
HttpRequest withHeaders(const HttpHeaders &headers)
{
    HttpRequest options;
    options.headers = headers;
    return options;
}

} // namespace

CloudStorageClient::CloudStorageClient(std::shared_ptr<HttpClient> http, CloudConfig config,
                                       std::shared_ptr<CloudAuthClient> auth)
    : m_http(std::move(http))
    , m_config(std::move(config))
    , m_auth(std::move(auth))
{}

QCoro::Task<QByteArray> CloudStorageClient::readObject(QString objectPath)
{
    // Checked before any header or network work, so a missing bucket fails at once.
    if (m_config.project.storageBucket.isEmpty())
        throw CloudNotConfiguredException::noStorageBucket();
    const QUrl url = publicDownloadUrl(m_config.project.storageBucket, objectPath);
    HttpHeaders headers;
    if (m_auth)
        headers = co_await m_auth->authorizationHeaders();
    const HttpResponse response = co_await m_http->get(url, withHeaders(headers));
    co_return response.body;
}

QUrl CloudStorageClient::publicDownloadUrl(const QString &bucket, const QString &objectPath) const
{
    // Bucket and object path are each encoded as one URI component, so "a/b.bin" becomes
    // "a%2Fb.bin" and stays a single segment after "/o/".
    return CloudServiceUrl::build(
        m_config.storageBaseUrl,
        QStringLiteral("/v0/b/%1/o/%2").arg(encodeUriComponent(bucket), encodeUriComponent(objectPath)),
        {{QStringLiteral("alt"), QStringLiteral("media")}});
}
