#include "practice_server.h"

#include "event_hub.h"
#include "fault_injector.h"
#include "rest_router.h"
#include "sim_log.h"
#include "sim_request.h"
#include "sim_response.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <memory>

namespace {
bool isWebSocketUpgrade(const QHttpServerRequest &request)
{
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("upgrade", Qt::CaseInsensitive) == 0 &&
            value.compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

PracticeServer::PracticeServer(RestRouter &router, FaultInjector &faults, EventHub &events, QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_faults(faults)
    , m_events(events)
{
    // This Qt version hands a WebSocket upgrade over only when a route exists for its path; the
    // upgrade itself needs no answer here, plain requests to the path get the ordinary treatment.
    m_http.route(QStringLiteral("/api/ws"),
                 [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                     if (!isWebSocketUpgrade(request))
                         onRequest(request, std::move(responder));
                 });
    m_http.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        onRequest(request, std::move(responder));
    });
    connect(&m_http, &QHttpServer::newWebSocketConnection, this, &PracticeServer::onNewWebSocket);
}

bool PracticeServer::listen(const QHostAddress &address, quint16 port, QString *problem)
{
    // Bound here rather than by the HTTP server, which would not say why binding failed.
    auto tcp = std::make_unique<QTcpServer>();
    if (!tcp->listen(address, port)) {
        *problem = QStringLiteral("cannot listen on %1:%2: %3")
                       .arg(address.toString())
                       .arg(port)
                       .arg(tcp->errorString());
        return false;
    }
    m_http.bind(tcp.get());
    tcp.release()->setParent(&m_http);
    return true;
}

void PracticeServer::onRequest(const QHttpServerRequest &httpRequest, QHttpServerResponder &&httpResponder)
{
    QElapsedTimer clock;
    clock.start();
    const SimRequest request = SimRequest::fromHttp(httpRequest);
    const int delayMs =
        request.rawPath.startsWith(QLatin1String("/sim/")) ? 0 : m_faults.takeDelayMs(request);
    if (delayMs == 0) {
        const SimResponse response = answer(request);
        response.writeTo(httpResponder);
        // One pass of arg(): encoded paths may hold "%2F", which a later pass would take for a
        // placeholder.
        logTraffic(QStringLiteral("%1 %2 %3 %4 ms")
                       .arg(request.method, request.target(), QString::number(response.status),
                            QString::number(clock.elapsed())));
        return;
    }

    // The request is handled once the delay is over, as a slow server would: a client that gave up
    // meanwhile still gets its change applied, it just never hears the answer.
    const auto responder = std::make_shared<QHttpServerResponder>(std::move(httpResponder));
    const QPointer<QTcpSocket> socket = responder->socket();
    QTimer::singleShot(delayMs, this, [this, request, responder, socket, clock] {
        const SimResponse response = answer(request);
        const bool delivered = socket && socket->state() == QAbstractSocket::ConnectedState;
        if (delivered)
            response.writeTo(*responder);
        logTraffic(QStringLiteral("%1 %2 %3 %4 ms (delayed%5)")
                       .arg(request.method, request.target(), QString::number(response.status),
                            QString::number(clock.elapsed()),
                            delivered ? QString() : QStringLiteral(", client gone")));
    });
}

SimResponse PracticeServer::answer(const SimRequest &request)
{
    if (request.rawPath.startsWith(QLatin1String("/sim/")))
        return m_faults.handleControl(request);
    if (std::optional<SimResponse> forced = m_faults.takeFailure(request))
        return *forced;
    if (request.rawPath == QLatin1String("/api/ws"))
        return SimResponse::error(400, QStringLiteral("WEBSOCKET_EXPECTED"),
                                  QStringLiteral("/api/ws only accepts WebSocket upgrades"));
    return m_router.handle(request);
}

void PracticeServer::onNewWebSocket()
{
    while (m_http.hasPendingWebSocketConnections()) {
        QWebSocket *const socket = m_http.nextPendingWebSocketConnection().release();
        const QUrl url = socket->requestUrl();
        const QString userId = QUrlQuery(url.query(QUrl::FullyEncoded))
                                   .queryItemValue(QStringLiteral("userId"), QUrl::FullyDecoded);
        if (url.path() != QLatin1String("/api/ws") || userId.isEmpty()) {
            logProblem(QStringLiteral("WS refused %1: a \"userId\" query is required").arg(url.toString()));
            // Deleted once the close handshake is over; deleting it at once would cut the handshake.
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            socket->setParent(this);
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                          QStringLiteral("userId query required"));
            continue;
        }
        m_events.addSocket(userId, socket);
    }
}
