/*
 * Works out the gateway's base URL from the session override or the default host.
 */
#include "features/gateway/application/gateway_session_host_service.h"

GatewaySessionHostService::GatewaySessionHostService(QString defaultHost)
    : m_defaultHost(std::move(defaultHost))
{}

void GatewaySessionHostService::setHostOverride(std::optional<QString> host)
{
    m_hostOverride = std::move(host);
}

QString GatewaySessionHostService::effectiveHost() const
{
    // An override of only blanks trims to empty and falls back to the default host.
    const QString host = m_hostOverride.value_or(QString()).trimmed();
    return host.isEmpty() ? m_defaultHost : host;
}

QUrl GatewaySessionHostService::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(effectiveHost());
    url.setPort(port);
    url.setPath(QStringLiteral("/"));
    return url;
}
