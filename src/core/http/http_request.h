#pragma once

#include "core/http/http_body.h"
#include "core/http/http_method.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class HttpCancelToken;

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One HTTP exchange to make. The url is always complete (no base address). `extra` carries
// per-request flags for the interceptors, such as "skipErrorLog".
struct HttpRequest
{
    static inline const QString skipErrorLogFlag = QStringLiteral("skipErrorLog");

    HttpMethod method = HttpMethod::Get;
    QUrl url;
    HttpHeaders headers;
    HttpBody body;
    QVariantMap extra;
    // Per-request time-outs replace the client's own where set.
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::shared_ptr<HttpCancelToken> cancelToken;

    bool skipsErrorLog() const { return extra.value(skipErrorLogFlag).toBool(); }
    QByteArray header(const QByteArray &name) const;
    // "POST https://host/path", without query, fragment or user info: safe for logs and messages.
    QString summary() const;
};
