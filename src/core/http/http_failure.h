#pragma once

#include "core/http/http_request.h"
#include "core/http/http_response.h"
#include "core/utils/app_exception.h"

#include <exception>
#include <optional>

// A failed exchange. The subclasses say how it failed; each keeps the request, and the answer
// when one arrived.
class HttpFailure : public AppException
{
public:
    enum class Kind {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadCertificate,
        BadResponse,
        Cancelled,
        ConnectionError,
        Unknown
    };

    HttpFailure(Kind kind, HttpRequest request, QString message, std::optional<HttpResponse> response = {});

    Kind kind() const { return m_kind; }
    const HttpRequest &request() const { return m_request; }
    const std::optional<HttpResponse> &response() const { return m_response; }
    bool isTimeout() const;
    // "HttpFailure [receive timeout]: <message>"
    QString toString() const override;

    static QString kindName(Kind kind);

private:
    Kind m_kind;
    HttpRequest m_request;
    std::optional<HttpResponse> m_response;
};

class HttpConnectionTimeout final : public HttpFailure
{
public:
    HttpConnectionTimeout(HttpRequest request, QString message);
};

class HttpSendTimeout final : public HttpFailure
{
public:
    HttpSendTimeout(HttpRequest request, QString message);
};

class HttpReceiveTimeout final : public HttpFailure
{
public:
    HttpReceiveTimeout(HttpRequest request, QString message);
};

class HttpBadCertificate final : public HttpFailure
{
public:
    HttpBadCertificate(HttpRequest request, QString message);
};

// The server answered, with a status outside 2xx.
class HttpBadResponse final : public HttpFailure
{
public:
    HttpBadResponse(HttpRequest request, HttpResponse response);
    int statusCode() const { return response()->statusCode; }
    const QByteArray &body() const { return response()->body; }
};

class HttpCancelled final : public HttpFailure
{
public:
    HttpCancelled(HttpRequest request, QString message);
};

// Refused, reset, unknown host: the connection could not be made or broke.
class HttpConnectionError final : public HttpFailure
{
public:
    HttpConnectionError(HttpRequest request, QString message);
};

// Anything else; `cause` is the error that made the exchange fail, when there was one (an
// interceptor's or a decoder's own exception).
class HttpUnknownError final : public HttpFailure
{
public:
    HttpUnknownError(HttpRequest request, QString message, std::exception_ptr cause = {});

    const std::exception_ptr &cause() const { return m_cause; }

private:
    std::exception_ptr m_cause;
};
