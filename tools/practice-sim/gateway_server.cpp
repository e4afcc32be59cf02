/*
 * Runs the gateway's HTTP listener and lets it be switched off and on without rebuilding the
 * server. Every request reaches SimHttpFront through the missing-route handler. answer() then
 * tries, in order, the control routes, the other /sim/ routes, a forced failure and finally the
 * router. switchOn can reopen the port only after a successful listen, which records the address
 * and the TCP server.
 */
#include "gateway_server.h"

#include "fault_injector.h"
#include "gateway_router.h"
#include "sim_log.h"
#include "sim_request.h"
#include "sim_response.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

GatewayServer::GatewayServer(GatewayRouter &router, GatewayDevice &device, GatewayLogFiles &logs,
                             FaultInjector &faults, QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_faults(faults)
    , m_control(device, logs, *this)
    , m_front(
          faults, [this](const SimRequest &request) { return answer(request); },
          [](const SimRequest &request) {
              return QStringLiteral("gateway ") + request.method + QLatin1Char(' ') + request.target();
          },
          this)
{
    m_http.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        m_front.handle(request, std::move(responder));
    });
}

bool GatewayServer::listen(const QHostAddress &address, QString *problem)
{
    if (!SimHttpFront::listen(m_http, address, port, QStringLiteral("the gateway"), problem))
        return false;
    m_address = address;
    // The server's last TCP server is kept as the one just bound, so switchOff and switchOn can
    // close and reopen it directly.
    m_tcp = m_http.servers().constLast();
    return true;
}

bool GatewayServer::isOn() const
{
    return m_tcp && m_tcp->isListening();
}

bool GatewayServer::switchOn(QString *problem)
{
    // Before any listen there is nothing to reopen, and this still reports success.
    if (!m_tcp || isOn())
        return true;
    if (!m_tcp->listen(m_address, port)) {
        *problem = QStringLiteral("cannot listen on %1:%2 again: %3")
                       .arg(m_address.toString())
                       .arg(port)
                       .arg(m_tcp->errorString());
        return false;
    }
    logTraffic(QStringLiteral("gateway: switched on"));
    return true;
}

void GatewayServer::switchOff()
{
    if (!isOn())
        return;
    m_tcp->close();
    // The connections a client keeps open go too, but only once the answer being written (maybe
    // the one to this very switch-off) has left.
    QList<QPointer<QTcpSocket>> open;
    for (QTcpSocket *socket : m_tcp->findChildren<QTcpSocket *>())
        open.append(socket);
    // A zero-delay timer defers the disconnects to the event loop, and QPointer skips any socket
    // deleted by then.
    QTimer::singleShot(0, this, [open] {
        for (const QPointer<QTcpSocket> &socket : open) {
            if (socket)
                socket->disconnectFromHost();
        }
    });
    logTraffic(QStringLiteral("gateway: switched off (%1 open connection(s) closed)").arg(open.size()));
}

SimResponse GatewayServer::answer(const SimRequest &request)
{
    // Control routes are tried before the generic /sim/ handler, and both before takeFailure, so
    // control requests never receive a forced failure.
    if (GatewayControl::owns(request))
        return m_control.handle(request);
    if (request.rawPath.startsWith(QLatin1String("/sim/")))
        return m_faults.handleControl(request);
    if (std::optional<SimResponse> forced = m_faults.takeFailure(request))
        return *forced;
    return m_router.handle(request);
}
