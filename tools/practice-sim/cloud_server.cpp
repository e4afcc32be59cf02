/*
 * Runs the cloud simulator's HTTP server: every request passes through SimHttpFront, which is
 * given the fault injector and a log label, and then answer() routes it by path to the control
 * routes or one of the service routers.
 */
#include "cloud_server.h"

#include "auth_router.h"
#include "cloud_answer.h"
#include "cloud_control.h"
#include "fault_injector.h"
#include "firestore_router.h"
#include "function_router.h"
#include "sim_http_front.h"
#include "sim_request.h"
#include "sim_response.h"
#include "storage_router.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>

CloudServer::CloudServer(const Routers &routers, FaultInjector &faults, QObject *parent)
    : QObject(parent)
    , m_routers(routers)
    , m_faults(faults)
    , m_front(
          faults, [this](const SimRequest &request) { return answer(request); },
          [](const SimRequest &request) {
              return QStringLiteral("cloud ") + request.method + QLatin1Char(' ') + request.rawPath;
          },
          this)
{
    // No route is registered on m_http here, so requests fall to the missing handler and all go
    // through m_front.
    m_http.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        m_front.handle(request, std::move(responder));
    });
}

bool CloudServer::listen(const QHostAddress &address, quint16 port, QString *problem)
{
    return SimHttpFront::listen(m_http, address, port, QStringLiteral("the cloud"), problem);
}

SimResponse CloudServer::answer(const SimRequest &request)
{
    if (CloudControl::owns(request))
        return m_routers.control.handle(request);
    // Control routes are checked before takeFailure, so a forced failure can never block the
    // routes that set or clear faults.
    if (request.rawPath.startsWith(QLatin1String("/sim/")))
        return m_faults.handleControl(request);
    // Forced failures are taken before the service routers, so they replace real answers of every
    // service alike.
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
    // Paths no router owns get a 404 in the cloud's RPC error shape, not the simulator's own.
    return CloudAnswer::rpcError(
        404, QStringLiteral("NOT_FOUND"),
        QStringLiteral("No cloud route for %1 %2").arg(request.method, request.rawPath));
}
