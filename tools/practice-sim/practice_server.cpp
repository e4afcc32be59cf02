/*
 * Serves the simulated practice over HTTP and WebSockets. Every plain request, and any request to
 * /api/ws that is not an upgrade, goes through the front object to answer. answer sends it to a
 * simulator control, to a forced failure or to the REST router. WebSocket upgrades arrive through
 * onNewWebSocket, which hands each accepted socket to the event hub under its userId.
 */
#include "practice_server.h"

#include "event_hub.h"
#include "fault_injector.h"
#include "gateway_control.h"
#include "rest_router.h"
#include "sim_http_front.h"
#include "sim_log.h"
#include "sim_request.h"
#include "sim_response.h"

#include <QHttpServerRequest>
#include <QUrlQuery>
#include <QWebSocket>

#include <memory>

namespace {
bool isWebSocketUpgrade(const QHttpServerRequest &request)
{
    // Header names and values are compared without regard to case, so "Upgrade: WebSocket" counts.
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("upgrade", Qt::CaseInsensitive) == 0 &&
            value.compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

// The front receives the fault injector, answer as the handler, and a label made of the method and
// the request target.
PracticeServer::PracticeServer(RestRouter &router, PracticeStore &store, FaultInjector &faults,
                               EventHub &events, GatewayControl *gateway, QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_faults(faults)
    , m_events(events)
    , m_gateway(gateway)
    , m_workstation(router)
    , m_stream(router, store, events)
    , m_bulk(store)
    , m_front(
          faults, [this](const SimRequest &request) { return answer(request); },
          [](const SimRequest &request) { return request.method + QLatin1Char(' ') + request.target(); },
          this)
{
    // This Qt version hands a WebSocket upgrade over only when a route exists for its path; the
    // upgrade itself needs no answer here, plain requests to the path get the ordinary treatment.
    m_http.route(QStringLiteral("/api/ws"),
                 [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                     if (!isWebSocketUpgrade(request))
                         m_front.handle(request, std::move(responder));
                 });
    // Every path without its own route, which means every path except /api/ws, reaches the front.
    m_http.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        m_front.handle(request, std::move(responder));
    });
    connect(&m_http, &QHttpServer::newWebSocketConnection, this, &PracticeServer::onNewWebSocket);
}

bool PracticeServer::listen(const QHostAddress &address, quint16 port, QString *problem)
{
    return SimHttpFront::listen(m_http, address, port, QString(), problem);
}

SimResponse PracticeServer::answer(const SimRequest &request)
{
    // Simulator control routes come before takeFailure, so no injected failure ever reaches them.
    if (request.rawPath == QLatin1String("/sim/workstation"))
        return m_workstation.handle(request);
    if (request.rawPath == QLatin1String("/sim/workstation/stream"))
        return m_stream.handle(request);
    if (request.rawPath == QLatin1String("/sim/bulk"))
        return m_bulk.handle(request);
    // Gateway routes are checked only when a gateway control was given; otherwise its /sim/ paths
    // fall to the fault injector's control handler.
    if (m_gateway && GatewayControl::owns(request))
        return m_gateway->handle(request);
    if (request.rawPath.startsWith(QLatin1String("/sim/")))
        return m_faults.handleControl(request);
    // A forced failure applies to the REST API and to plain requests on /api/ws alike.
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
        // release() takes the socket out of its unique_ptr. From here it is either parented to
        // this object when refused or passed to the event hub.
        QWebSocket *const socket = m_http.nextPendingWebSocketConnection().release();
        const QUrl url = socket->requestUrl();
        // The query is decoded fully, so userId=a%20b gives "a b".
        const QString userId = QUrlQuery(url.query(QUrl::FullyEncoded))
                                   .queryItemValue(QStringLiteral("userId"), QUrl::FullyDecoded);
        // Only the exact path /api/ws with a non-empty userId is accepted.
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
