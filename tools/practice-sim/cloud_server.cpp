#include "cloud_server.h"

#include "auth_router.h"
#include "cloud_answer.h"
#include "cloud_control.h"
#include "fault_injector.h"
#include "firestore_router.h"
#include "function_router.h"
#include "sim_log.h"
#include "sim_request.h"
#include "sim_response.h"
#include "storage_router.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

CloudServer::CloudServer(const Routers &routers, FaultInjector &faults, QObject *parent)
    : QObject(parent)
    , m_routers(routers)
    , m_faults(faults)
{
    m_http.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        onRequest(request, std::move(responder));
    });
}

bool CloudServer::listen(const QHostAddress &address, quint16 port, QString *problem)
{
    auto tcp = std::make_unique<QTcpServer>();
    if (!tcp->listen(address, port)) {
        *problem = QStringLiteral("cannot listen on %1:%2 for the cloud: %3")
                       .arg(address.toString())
                       .arg(port)
                       .arg(tcp->errorString());
        return false;
    }
    m_http.bind(tcp.get());
    tcp.release()->setParent(&m_http);
    return true;
}

void CloudServer::onRequest(const QHttpServerRequest &httpRequest, QHttpServerResponder &&httpResponder)
{
    QElapsedTimer clock;
    clock.start();
    const SimRequest request = SimRequest::fromHttp(httpRequest);
    const int delayMs =
        request.rawPath.startsWith(QLatin1String("/sim/")) ? 0 : m_faults.takeDelayMs(request);
    if (delayMs == 0) {
        const SimResponse response = answer(request);
        response.writeTo(httpResponder);
        // One pass of arg(): encoded paths hold "%2F", which a later pass would take for a placeholder.
        logTraffic(QStringLiteral("cloud %1 %2 %3 %4 ms")
                       .arg(request.method, request.rawPath, QString::number(response.status),
                            QString::number(clock.elapsed())));
        return;
    }

    const auto responder = std::make_shared<QHttpServerResponder>(std::move(httpResponder));
    const QPointer<QTcpSocket> socket = responder->socket();
    QTimer::singleShot(delayMs, this, [this, request, responder, socket, clock] {
        const SimResponse response = answer(request);
        const bool delivered = socket && socket->state() == QAbstractSocket::ConnectedState;
        if (delivered)
            response.writeTo(*responder);
        logTraffic(QStringLiteral("cloud %1 %2 %3 %4 ms (delayed%5)")
                       .arg(request.method, request.rawPath, QString::number(response.status),
                            QString::number(clock.elapsed()),
                            delivered ? QString() : QStringLiteral(", client gone")));
    });
}

SimResponse CloudServer::answer(const SimRequest &request)
{
    if (CloudControl::owns(request))
        return m_routers.control.handle(request);
    if (request.rawPath.startsWith(QLatin1String("/sim/")))
        return m_faults.handleControl(request);
    if (std::optional<SimResponse> forced = m_faults.takeFailure(request))
        return *forced;
    if (AuthRouter::owns(request))
        return m_routers.auth.handle(request);
    if (FirestoreRouter::owns(request))
        return m_routers.firestore.handle(request);
    if (StorageRouter::owns(request))
        return m_routers.storage.handle(request);
    if (FunctionRouter::owns(request))
        return m_routers.functions.handle(request);
    return CloudAnswer::rpcError(
        404, QStringLiteral("NOT_FOUND"),
        QStringLiteral("No cloud route for %1 %2").arg(request.method, request.rawPath));
}
