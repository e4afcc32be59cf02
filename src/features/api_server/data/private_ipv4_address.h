#pragma once

#include <QString>

// The private IPv4 ranges where a practice server can live: 10.0.0.0/8, 172.16.0.0/12 and
// 192.168.0.0/16. Anything else, IPv6 included, is not private.
class PrivateIpv4Address
{
public:
    static bool isPrivate(const QString &address);
};
