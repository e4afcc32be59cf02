#pragma once

#include <chrono>

// How hard the network scan presses on the practice network: at most `batchSize` probes in
// flight, a pause between batches, and a pause before giving up when there is no network.
struct ServerDiscoveryPacing
{
    int batchSize = 20;
    std::chrono::milliseconds batchPause{500};
    std::chrono::milliseconds noAddressPause{1000};

    bool operator==(const ServerDiscoveryPacing &) const = default;
};
