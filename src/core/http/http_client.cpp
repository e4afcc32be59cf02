#include "core/http/http_client.h"

#include "core/http/http_cancel_token.h"
#include "core/http/http_reply_watchdog.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <utility>

namespace {

// Owns a reply for one exchange. The reply's finished signal is what resumes the coroutine, so it is
// deleted later, not from inside that signal; and the manager may have deleted it already when the
// client went away first.
class ReplyGuard
{
public:
    explicit ReplyGuard(QNetworkReply *reply)
        : m_reply(reply)
    {}
    ~ReplyGuard()
    {
        if (m_reply)
            m_reply->deleteLater();
    }
    ReplyGuard(const ReplyGuard &) = delete;
    ReplyGuard &operator=(const ReplyGuard &) = delete;

    QNetworkReply *get() const { return m_reply; }
    QNetworkReply &operator*() const { return *m_reply; }

private:
    QPointer<QNetworkReply> m_reply;
};

// Quotes end the quoted string and CR/LF end the header: either would let a file name rewrite the
// part's headers. Percent-escaping them is what browsers do for form-data names.
QByteArray quotedFormDataValue(const QString &value)
{
    QByteArray encoded = value.toUtf8();
    encoded.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + encoded + '"';
}

std::unique_ptr<QHttpMultiPart> encodeMultipart(const QList<HttpMultipartPart> &parts)
{
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const HttpMultipartPart &part : parts) {
        QHttpPart encoded;
        QByteArray disposition = "form-data; name=" + quotedFormDataValue(part.name);
        if (part.fileName)
            disposition += "; filename=" + quotedFormDataValue(*part.fileName);
        encoded.setRawHeader("Content-Disposition", disposition);
        if (!part.contentType.isEmpty())
            encoded.setRawHeader("Content-Type", part.contentType);
        else if (part.fileName)
            encoded.setRawHeader("Content-Type", "application/octet-stream");
        encoded.setBody(part.content);
        multipart->append(encoded);
    }
    return multipart;
}

QNetworkRequest networkRequestFor(const HttpRequest &request)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    const HttpBody &body = request.body;
    // QHttpMultiPart writes its own type with the boundary.
    if (body.kind() != HttpBody::Kind::None && body.kind() != HttpBody::Kind::Multipart &&
        request.header("Content-Type").isEmpty())
        networkRequest.setRawHeader("Content-Type", body.contentType());
    if (body.kind() == HttpBody::Kind::Stream && body.length() >= 0)
        networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, body.length());
    // Throttled progress (one signal per 100 ms) would hide the last movement from the send watch.
    networkRequest.setAttribute(QNetworkRequest::EmitAllUploadProgressSignalsAttribute, true);
    return networkRequest;
}

// The reply belongs to the manager (its parent) until ReplyGuard takes it over.
QNetworkReply *startReply(QNetworkAccessManager &network, const HttpRequest &request)
{
    const QNetworkRequest networkRequest = networkRequestFor(request);
    const QByteArray verb = httpMethodName(request.method);
    const HttpBody &body = request.body;
    switch (body.kind()) {
    case HttpBody::Kind::None:
        break;
    case HttpBody::Kind::Bytes:
    case HttpBody::Kind::Json:
    case HttpBody::Kind::Text:
        return network.sendCustomRequest(networkRequest, verb, body.data());
    case HttpBody::Kind::Multipart: {
        auto multipart = encodeMultipart(body.parts());
        QNetworkReply *const reply = network.sendCustomRequest(networkRequest, verb, multipart.get());
        multipart.release()->setParent(reply);
        return reply;
    }
    case HttpBody::Kind::Stream: {
        QNetworkReply *const reply = network.sendCustomRequest(networkRequest, verb, body.device().get());
        // The reply may read the device until it is gone, after the request itself has been
        // dropped: this connection keeps a share of the device alive exactly that long.
        QObject::connect(reply, &QObject::destroyed, [device = body.device()] { Q_UNUSED(device); });
        return reply;
    }
    }
    return network.sendCustomRequest(networkRequest, verb);
}

HttpResponse responseOf(QNetworkReply &reply)
{
    HttpResponse response;
    response.statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.reasonPhrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    response.headers = reply.rawHeaderPairs();
    response.body = reply.readAll();
    return response;
}

[[noreturn]] void throwAbort(const HttpRequest &request, HttpFailure::Kind reason, const HttpTimeouts &limits)
{
    const QString target = request.summary();
    switch (reason) {
    case HttpFailure::Kind::ConnectionTimeout:
        throw HttpConnectionTimeout(request,
                                    QStringLiteral("The request connection took longer than %1 and it "
                                                   "was aborted (%2)")
                                        .arg(HttpTimeouts::durationText(limits.connect), target));
    case HttpFailure::Kind::SendTimeout:
        throw HttpSendTimeout(request,
                              QStringLiteral("The request took longer than %1 to send data and it was "
                                             "aborted (%2)")
                                  .arg(HttpTimeouts::durationText(limits.send), target));
    case HttpFailure::Kind::ReceiveTimeout:
        throw HttpReceiveTimeout(request,
                                 QStringLiteral("The request took longer than %1 to receive data and "
                                                "it was aborted (%2)")
                                     .arg(HttpTimeouts::durationText(limits.receive), target));
    default:
        throw HttpCancelled(request, QStringLiteral("The request was cancelled (%1)").arg(target));
    }
}

bool isConnectionLevel(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError: // also a connection reset by the peer
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError: // the socket's own time-out; ours are handled by the watchdog
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// Turns what the reply says into the matching failure; returns only when the exchange succeeded.
void throwIfFailed(const HttpRequest &request, QNetworkReply &reply, const HttpReplyWatchdog &watchdog,
                   const HttpTimeouts &limits)
{
    if (const auto reason = watchdog.abortReason())
        throwAbort(request, *reason, limits);

    const QNetworkReply::NetworkError error = reply.error();
    const QString detail = QStringLiteral("%1 (%2)").arg(reply.errorString(), request.summary());
    if (error == QNetworkReply::SslHandshakeFailedError)
        throw HttpBadCertificate(request,
                                 QStringLiteral("The certificate of the server was not accepted: ") + detail);
    if (isConnectionLevel(error))
        throw HttpConnectionError(request, QStringLiteral("The connection failed: ") + detail);

    // Content and server errors (404, 500…) come with the answer: the status decides, the body is kept.
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        const int code = status.toInt();
        if (code < 200 || code > 299)
            throw HttpBadResponse(request, responseOf(reply));
    }
    if (error != QNetworkReply::NoError || !status.isValid())
        throw HttpUnknownError(request, QStringLiteral("The request failed: ") + detail);
}

} // namespace

HttpClient::HttpClient(HttpTimeouts timeouts, std::vector<std::shared_ptr<HttpInterceptor>> interceptors,
                       QObject *parent)
    : QObject(parent)
    , m_timeouts(timeouts)
    , m_interceptors(std::move(interceptors))
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    // The watchdog applies the connect, send and receive limits; a second, coarser one would only
    // turn some of its time-outs into anonymous "operation cancelled" errors.
    m_network->setTransferTimeout(0);
    // Qt's default, chosen on purpose: redirects are followed as a browser would, except from HTTPS
    // to HTTP, which would send the request's credentials in clear.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HttpClient::~HttpClient() = default;

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    for (const auto &interceptor : m_interceptors)
        interceptor->onRequest(request);
    try {
        co_return co_await exchange(request);
    } catch (const HttpFailure &failure) {
        for (const auto &interceptor : m_interceptors)
            interceptor->onError(failure);
        throw;
    }
}

QCoro::Task<HttpResponse> HttpClient::exchange(const HttpRequest &request)
{
    const HttpTimeouts limits = limitsFor(request);
    if (request.cancelToken && request.cancelToken->isCancelled())
        throwAbort(request, HttpFailure::Kind::Cancelled, limits);

    const ReplyGuard reply(startReply(*m_network, request));
    const bool sendsBody = request.body.kind() != HttpBody::Kind::None && request.body.length() != 0;
    HttpReplyWatchdog watchdog(reply.get(), limits, sendsBody, request.cancelToken.get());
    co_await qCoro(reply.get()).waitForFinished();

    throwIfFailed(request, *reply, watchdog, limits);
    co_return responseOf(*reply);
}

HttpTimeouts HttpClient::limitsFor(const HttpRequest &request) const
{
    return HttpTimeouts{.connect = request.connectTimeout.value_or(m_timeouts.connect),
                        .send = request.sendTimeout.value_or(m_timeouts.send),
                        .receive = request.receiveTimeout.value_or(m_timeouts.receive)};
}

QCoro::Task<HttpResponse> HttpClient::get(const QUrl &url, HttpRequest options)
{
    options.method = HttpMethod::Get;
    options.url = url;
    return send(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::post(const QUrl &url, HttpBody body, HttpRequest options)
{
    options.method = HttpMethod::Post;
    options.url = url;
    options.body = std::move(body);
    return send(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::put(const QUrl &url, HttpBody body, HttpRequest options)
{
    options.method = HttpMethod::Put;
    options.url = url;
    options.body = std::move(body);
    return send(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::patch(const QUrl &url, HttpBody body, HttpRequest options)
{
    options.method = HttpMethod::Patch;
    options.url = url;
    options.body = std::move(body);
    return send(std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::deleteResource(const QUrl &url, HttpRequest options)
{
    options.method = HttpMethod::Delete;
    options.url = url;
    return send(std::move(options));
}
