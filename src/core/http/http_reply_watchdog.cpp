#include "core/http/http_reply_watchdog.h"

#include "core/http/http_cancel_token.h"

#include <QNetworkReply>

HttpReplyWatchdog::HttpReplyWatchdog(QNetworkReply *reply, HttpTimeouts limits, bool sendsBody,
                                     HttpCancelToken *cancelToken)
    : m_reply(reply)
    , m_limits(limits)
    , m_sendsBody(sendsBody)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        switch (m_phase) {
        case Phase::Connecting:
            abortFor(HttpFailure::Kind::ConnectionTimeout);
            break;
        case Phase::Sending:
            abortFor(HttpFailure::Kind::SendTimeout);
            break;
        case Phase::Receiving:
            abortFor(HttpFailure::Kind::ReceiveTimeout);
            break;
        case Phase::Done:
            break;
        }
    });

    // QNetworkReply has no "connected" signal: the first sign that bytes move on an open (and, for
    // HTTPS, encrypted) connection stands for it.
    connect(reply, &QNetworkReply::encrypted, this, &HttpReplyWatchdog::onConnectionOpen);
    connect(reply, &QNetworkReply::requestSent, this, &HttpReplyWatchdog::onConnectionOpen);
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpReplyWatchdog::onUploadProgress);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpReplyWatchdog::onAnswerActivity);
    connect(reply, &QNetworkReply::readyRead, this, &HttpReplyWatchdog::onAnswerActivity);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpReplyWatchdog::onAnswerActivity);
    connect(reply, &QNetworkReply::finished, this, [this] { enter(Phase::Done); });
    if (cancelToken)
        connect(cancelToken, &HttpCancelToken::cancelled, this,
                [this] { abortFor(HttpFailure::Kind::Cancelled); });

    restartTimer();
}

void HttpReplyWatchdog::onConnectionOpen()
{
    if (m_phase == Phase::Connecting)
        enter(m_sendsBody ? Phase::Sending : Phase::Receiving);
}

void HttpReplyWatchdog::onUploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
    if (bytesSent <= m_bytesSent)
        return;
    m_bytesSent = bytesSent;
    onConnectionOpen();
    if (bytesTotal >= 0 && bytesSent >= bytesTotal)
        enter(Phase::Receiving);
    else if (m_phase == Phase::Sending)
        restartTimer();
}

void HttpReplyWatchdog::onAnswerActivity()
{
    // A server may answer before it has read the whole body (413, 401): that ends the sending.
    if (m_phase == Phase::Receiving)
        restartTimer();
    else
        enter(Phase::Receiving);
}

void HttpReplyWatchdog::enter(Phase phase)
{
    if (phase <= m_phase)
        return;
    m_phase = phase;
    restartTimer();
}

void HttpReplyWatchdog::restartTimer()
{
    const auto limit = [this] {
        switch (m_phase) {
        case Phase::Connecting:
            return m_limits.connect;
        case Phase::Sending:
            return m_limits.send;
        case Phase::Receiving:
            return m_limits.receive;
        case Phase::Done:
            break;
        }
        return std::chrono::milliseconds{0};
    }();
    // A limit of zero means no limit.
    if (limit.count() > 0)
        m_timer.start(limit);
    else
        m_timer.stop();
}

void HttpReplyWatchdog::abortFor(HttpFailure::Kind reason)
{
    // A reply that already failed by itself is only waiting to report its end: aborting it would
    // fail it a second time (Qt warns "this method must only be called once").
    if (m_phase == Phase::Done || !m_reply || m_reply->isFinished() ||
        m_reply->error() != QNetworkReply::NoError)
        return;
    m_abortReason = reason;
    m_reply->abort();
}
