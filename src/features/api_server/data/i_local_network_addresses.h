#pragma once

#include <QStringList>

// The IPv4 addresses whose /24 networks the server search scans.
class ILocalNetworkAddresses
{
public:
    virtual ~ILocalNetworkAddresses() = default;
    virtual QStringList addresses() const = 0;
};
