/*
 * Decides from the first two dotted parts of a text address whether it lies in a private IPv4
 * range.
 */
#include "features/api_server/data/private_ipv4_address.h"

#include <QStringList>

bool PrivateIpv4Address::isPrivate(const QString &address)
{
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    bool firstOk = false;
    bool secondOk = false;
    const int first = parts.at(0).toInt(&firstOk);
    const int second = parts.at(1).toInt(&secondOk);
    if (!firstOk || !secondOk)
        return false;
    return first == 10 || (first == 172 && second >= 16 && second <= 31) || (first == 192 && second == 168);
}
