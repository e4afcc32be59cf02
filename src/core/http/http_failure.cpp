/*
 * Builds the typed HTTP failures. Each subclass constructor passes its fixed Kind to HttpFailure,
 * which keeps the request and the message, and also the answer when the failure is a bad response.
 * kindName gives the lowercase label that toString puts in brackets. isTimeout groups the three
 * phase time-outs.
 */
#include "core/http/http_failure.h"

#include <utility>

namespace {

QString badResponseMessage(const HttpRequest &request, const HttpResponse &response)
{
    QString status = QString::number(response.statusCode);
    // With no reason phrase the status is the bare number, such as "404".
    if (!response.reasonPhrase.isEmpty())
        status += QLatin1Char(' ') + QString::fromUtf8(response.reasonPhrase);
    return QStringLiteral("The server answered with status %1 (%2)").arg(status, request.summary());
}

} // namespace

HttpFailure::HttpFailure(Kind kind, HttpRequest request, QString message,
                         std::optional<HttpResponse> response)
    : AppException(std::move(message))
    , m_kind(kind)
    , m_request(std::move(request))
    , m_response(std::move(response))
{}

bool HttpFailure::isTimeout() const
{
    // Only the three time-out kinds count: Cancelled is not a time-out, even when the cancel came
    // during a wait.
    return m_kind == Kind::ConnectionTimeout || m_kind == Kind::SendTimeout || m_kind == Kind::ReceiveTimeout;
}

QString HttpFailure::toString() const
{
    return QStringLiteral("HttpFailure [%1]: %2").arg(kindName(m_kind), message());
}

QString HttpFailure::kindName(Kind kind)
{
    switch (kind) {
    case Kind::ConnectionTimeout:
        return QStringLiteral("connection timeout");
    case Kind::SendTimeout:
        return QStringLiteral("send timeout");
    case Kind::ReceiveTimeout:
        return QStringLiteral("receive timeout");
    case Kind::BadCertificate:
        return QStringLiteral("bad certificate");
    case Kind::BadResponse:
        return QStringLiteral("bad response");
    case Kind::Cancelled:
        return QStringLiteral("request cancelled");
    case Kind::ConnectionError:
        return QStringLiteral("connection error");
    case Kind::Unknown:
        return QStringLiteral("unknown");
    }
    // Reached only when kind holds a value outside the enumeration, such as one cast from an
    // integer.
    return QStringLiteral("unknown");
}

HttpConnectionTimeout::HttpConnectionTimeout(HttpRequest request, QString message)
    : HttpFailure(Kind::ConnectionTimeout, std::move(request), std::move(message))
{}

HttpSendTimeout::HttpSendTimeout(HttpRequest request, QString message)
    : HttpFailure(Kind::SendTimeout, std::move(request), std::move(message))
{}

HttpReceiveTimeout::HttpReceiveTimeout(HttpRequest request, QString message)
    : HttpFailure(Kind::ReceiveTimeout, std::move(request), std::move(message))
{}

HttpBadCertificate::HttpBadCertificate(HttpRequest request, QString message)
    : HttpFailure(Kind::BadCertificate, std::move(request), std::move(message))
{}

HttpBadResponse::HttpBadResponse(HttpRequest request, HttpResponse response)
    // Copies, not moves: the message reads both, and arguments are evaluated in no fixed order.
    : HttpFailure(Kind::BadResponse, request, badResponseMessage(request, response), response)
{}

HttpCancelled::HttpCancelled(HttpRequest request, QString message)
    : HttpFailure(Kind::Cancelled, std::move(request), std::move(message))
{}

HttpConnectionError::HttpConnectionError(HttpRequest request, QString message)
    : HttpFailure(Kind::ConnectionError, std::move(request), std::move(message))
{}

// The cause is kept as an exception_ptr so that a catcher can rethrow it and inspect the error. It
// is empty when none was given.
HttpUnknownError::HttpUnknownError(HttpRequest request, QString message, std::exception_ptr cause)
    : HttpFailure(Kind::Unknown, std::move(request), std::move(message))
    , m_cause(std::move(cause))
{}
