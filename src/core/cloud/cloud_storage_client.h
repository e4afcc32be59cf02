#pragma once

#include "core/cloud/cloud_config.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <memory>

class CloudAuthClient;
class HttpClient;

// The client of the file storage (Firebase Storage REST v0). Objects are addressed as
// <storage>/v0/b/<bucket>/o/<object path as one URI component>?alt=media, the slashes of the path
// written %2F. Failures are the HTTP client's own (HttpBadResponse with the status, time-outs,
// connection errors).
class CloudStorageClient final
{
public:
    CloudStorageClient(std::shared_ptr<HttpClient> http, CloudConfig config,
                       std::shared_ptr<CloudAuthClient> auth);

    // The whole object at that path of the project's default bucket, with the signed-in user's
    // bearer token when there is one.
    QCoro::Task<QByteArray> readObject(QString objectPath);
    // The address that serves the object's bytes, as given to a downloader.
    QUrl publicDownloadUrl(const QString &bucket, const QString &objectPath) const;

private:
    std::shared_ptr<HttpClient> m_http;
    const CloudConfig m_config;
    std::shared_ptr<CloudAuthClient> m_auth;
};
