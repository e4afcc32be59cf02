#pragma once

#include "features/api_server/data/i_local_network_addresses.h"

#include <optional>

// The workstation's private IPv4 addresses in the order the system lists its interfaces, unless
// the deployment names the addresses to use instead (private or not).
class LocalNetworkAddresses final : public ILocalNetworkAddresses
{
public:
    explicit LocalNetworkAddresses(std::optional<QStringList> configured);
    QStringList addresses() const override;

private:
    std::optional<QStringList> m_configured;
};
