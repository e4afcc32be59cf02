#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// Reports how many probes have finished out of how many.
using DiscoveryProgress = std::function<void(int done, int total)>;

// Finds the practice server on the local networks.
class IServerDiscoveryRepository
{
public:
    virtual ~IServerDiscoveryRepository() = default;
    // The address of a healthy server, or none; never fails.
    virtual QCoro::Task<std::optional<QString>> discoverServer(DiscoveryProgress onProgress) = 0;
};
