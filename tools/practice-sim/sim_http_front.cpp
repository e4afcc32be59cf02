/*
 * Receives HTTP requests for the simulator, turns each into a SimRequest, answers it through the
 * Answer callback and logs it with the Describe text, the status and the elapsed time. Apart from
 * /sim/ paths, the FaultInjector may hold a request back. A held request is answered from a timer,
 * and the answer is written only if the client is still connected. listen binds a separate TCP
 * listener for each address and port onto a shared QHttpServer.
 */
#include "sim_http_front.h"

#include "fault_injector.h"
#include "sim_log.h"
#include "sim_request.h"
#include "sim_response.h"

#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

SimHttpFront::SimHttpFront(FaultInjector &faults, Answer answer, Describe describe, QObject *parent)
    : QObject(parent)
    , m_faults(faults)
    , m_answer(std::move(answer))
    , m_describe(std::move(describe))
{}

bool SimHttpFront::listen(QHttpServer &http, const QHostAddress &address, quint16 port, const QString &what,
                          QString *problem)
{
    auto tcp = std::make_unique<QTcpServer>();
    if (!tcp->listen(address, port)) {
        *problem = QStringLiteral("cannot listen on %1:%2%3: %4")
                       .arg(address.toString())
                       .arg(port)
                       .arg(what.isEmpty() ? QString() : QStringLiteral(" for ") + what)
                       .arg(tcp->errorString());
        return false;
    }
    http.bind(tcp.get());
    // The listener is released only after bind, and ownership passes to http so it is destroyed
    // with the server.
    tcp.release()->setParent(&http);
    return true;
}

void SimHttpFront::handle(const QHttpServerRequest &httpRequest, QHttpServerResponder &&httpResponder)
{
    QElapsedTimer clock;
    clock.start();
    const SimRequest request = SimRequest::fromHttp(httpRequest);
    // Simulator control paths under /sim/ are never delayed.
    const int delayMs =
        request.rawPath.startsWith(QLatin1String("/sim/")) ? 0 : m_faults.takeDelayMs(request);
    if (delayMs == 0) {
        const SimResponse response = m_answer(request);
        response.writeTo(httpResponder);
        // One pass of arg(): encoded paths may hold "%2F", which a later pass would take for a
        // placeholder.
        logTraffic(QStringLiteral("%1 %2 %3 ms")
                       .arg(m_describe(request), QString::number(response.status),
                            QString::number(clock.elapsed())));
        return;
    }

    // The request is handled once the delay is over, as a slow server would: a client that gave up
    // meanwhile still gets its change applied, it just never hears the answer.
    const auto responder = std::make_shared<QHttpServerResponder>(std::move(httpResponder));
    // The QPointer turns null if the socket is destroyed during the delay, which is what the
    // delivered check relies on.
    const QPointer<QTcpSocket> socket = responder->socket();
    // The clock is captured as started, so the logged time includes the delay. Using this as the
    // context means the timer is dropped if the front is destroyed first.
    QTimer::singleShot(delayMs, this, [this, request, responder, socket, clock] {
        const SimResponse response = m_answer(request);
        const bool delivered = socket && socket->state() == QAbstractSocket::ConnectedState;
        if (delivered)
            response.writeTo(*responder);
        logTraffic(QStringLiteral("%1 %2 %3 ms (delayed%4)")
                       .arg(m_describe(request), QString::number(response.status),
                            QString::number(clock.elapsed()),
                            delivered ? QString() : QStringLiteral(", client gone")));
    });
}
