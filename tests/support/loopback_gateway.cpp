/*
 * Builds the gateway rig in three parts: a server bound on the given address at the gateway
 * service's port, a session host for that same address, and a data source whose HTTP client comes
 * from the registry's builder.
 */
#include "support/loopback_gateway.h"

#include "core/di/http_client_builders.h"
#include "core/di/service_locator.h"
#include "core/log/log_names.h"

LoopbackGateway::LoopbackGateway(const QString &address)
    : server(QHostAddress(address), GatewaySessionHostService::port)
    , host(std::make_shared<GatewaySessionHostService>(address))
{
    // The client the registry builds, with this test's log as the gateway log.
    ServiceLocator locator;
    // Registered under the gateway log's name, so the built client's logging lands in log.
    locator.registerSingleton<ILogRepository>(log, LogNames::gatewayLog);
    source = std::make_shared<GatewayRemoteDataSourceImpl>(buildGatewayHttpClient(locator), host);
}

void LoopbackGateway::answerJson(const QByteArray &body, int status)
{
    server.setAnswer({.status = status,
                      .reason = status == 200 ? QByteArray("OK") : QByteArray("Status"),
                      .headers = {{"Content-Type", "application/json"}},
                      .body = body});
}
