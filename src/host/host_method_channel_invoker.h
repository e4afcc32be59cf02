#pragma once

#include "core/services/i_method_channel_invoker.h"

#include <memory>

class MethodChannelRegistry;

// The features' way to the host's channels: the registry's calls with the values converted.
class HostMethodChannelInvoker final : public IMethodChannelInvoker
{
public:
    explicit HostMethodChannelInvoker(std::shared_ptr<MethodChannelRegistry> registry);

    QCoro::Task<ChannelReply> invoke(QString channel, QString method, QVariant argument = {}) override;

private:
    const std::shared_ptr<MethodChannelRegistry> m_registry;
};
