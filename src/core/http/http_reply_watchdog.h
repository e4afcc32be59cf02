#pragma once

#include "core/http/http_failure.h"
#include "core/http/http_timeouts.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class HttpCancelToken;
class QNetworkReply;

// Follows one reply through connecting, sending its body and receiving the answer, and aborts it
// when the current phase stalls past its limit or when the cancel token fires. The client then
// asks why the reply was aborted, since QNetworkReply only says "cancelled" in every case.
class HttpReplyWatchdog final : public QObject
{
    Q_OBJECT
public:
    HttpReplyWatchdog(QNetworkReply *reply, HttpTimeouts limits, bool sendsBody,
                      HttpCancelToken *cancelToken);

    // ConnectionTimeout, SendTimeout, ReceiveTimeout or Cancelled; empty when not aborted here.
    std::optional<HttpFailure::Kind> abortReason() const { return m_abortReason; }

private:
    // In the order they happen; the watchdog only moves forward.
    enum class Phase
    {
        Connecting,
        Sending,
        Receiving,
        Done
    };

    void onConnectionOpen();
    void onUploadProgress(qint64 bytesSent, qint64 bytesTotal);
    void onAnswerActivity();
    void enter(Phase phase);
    void restartTimer();
    void abortFor(HttpFailure::Kind reason);

    QPointer<QNetworkReply> m_reply;
    const HttpTimeouts m_limits;
    const bool m_sendsBody;
    Phase m_phase = Phase::Connecting;
    qint64 m_bytesSent = 0;
    QTimer m_timer;
    std::optional<HttpFailure::Kind> m_abortReason;
};
