/*
 * Keeps the server address and its derived base address in step, and announces each change.
 */
#include "features/api_server/domain/api_server_config.h"

#include "features/api_server/domain/server_configuration_exception.h"

QString ApiServerConfig::baseUrlFor(const QString &ip)
{
    return QStringLiteral("http://%1:%2").arg(ip).arg(port);
}

void ApiServerConfig::setServerIp(const QString &ip)
{
    m_serverIp = ip;
    m_baseUrl = baseUrlFor(ip);
    // Emitted even when the address is unchanged.
    Q_EMIT changed();
}

void ApiServerConfig::clearServerIp()
{
    m_serverIp.reset();
    m_baseUrl.clear();
    Q_EMIT changed();
}

QString ApiServerConfig::getBaseUrl() const
{
    // The test is on the address, not on the base address string.
    if (!m_serverIp)
        throw ServerConfigurationException();
    return m_baseUrl;
}
