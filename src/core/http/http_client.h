#pragma once

#include "core/http/http_failure.h"
#include "core/http/http_interceptor.h"
#include "core/http/http_request.h"
#include "core/http/http_response.h"
#include "core/http/http_timeouts.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <vector>

class QNetworkAccessManager;

// The client every REST call goes through: full URLs, connect/send/receive time-outs, an
// interceptor chain, and typed failures (HttpFailure subclasses) thrown through co_await.
class HttpClient final : public QObject
{
    Q_OBJECT
public:
    HttpClient(HttpTimeouts timeouts, std::vector<std::shared_ptr<HttpInterceptor>> interceptors,
               QObject *parent = nullptr);
    ~HttpClient() override;

    const HttpTimeouts &timeouts() const { return m_timeouts; }
    const std::vector<std::shared_ptr<HttpInterceptor>> &interceptors() const { return m_interceptors; }

    QCoro::Task<HttpResponse> send(HttpRequest request);

    QCoro::Task<HttpResponse> get(const QUrl &url, HttpRequest options = {});
    QCoro::Task<HttpResponse> post(const QUrl &url, HttpBody body, HttpRequest options = {});
    QCoro::Task<HttpResponse> put(const QUrl &url, HttpBody body, HttpRequest options = {});
    QCoro::Task<HttpResponse> patch(const QUrl &url, HttpBody body, HttpRequest options = {});
    QCoro::Task<HttpResponse> deleteResource(const QUrl &url, HttpRequest options = {});

private:
    // One exchange on the wire, its failures typed; send() wraps it with the interceptors.
    QCoro::Task<HttpResponse> exchange(const HttpRequest &request);
    HttpTimeouts limitsFor(const HttpRequest &request) const;

    HttpTimeouts m_timeouts;
    std::vector<std::shared_ptr<HttpInterceptor>> m_interceptors;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
