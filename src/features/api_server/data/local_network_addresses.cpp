/*
 * Supplies the addresses for the server search: a configured list as given when there is one,
 * otherwise each private IPv4 address found on the machine's interfaces.
 */
#include "features/api_server/data/local_network_addresses.h"

#include "features/api_server/data/private_ipv4_address.h"

#include <QNetworkInterface>

LocalNetworkAddresses::LocalNetworkAddresses(std::optional<QStringList> configured)
    : m_configured(std::move(configured))
{}

QStringList LocalNetworkAddresses::addresses() const
{
    // A configured list wins even when it is empty, and then the interfaces are never queried.
    if (m_configured)
        return *m_configured;
    QStringList found;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &networkInterface : interfaces) {
        for (const QNetworkAddressEntry &entry : networkInterface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // Loopback and public addresses fail isPrivate and are skipped.
            if (ip.protocol() == QAbstractSocket::IPv4Protocol &&
                PrivateIpv4Address::isPrivate(ip.toString()))
                found.append(ip.toString());
        }
    }
    return found;
}
