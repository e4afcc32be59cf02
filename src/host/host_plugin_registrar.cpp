/*
 * Provides the C function table a plug-in calls through its registrar handle, and the host object
 * behind each handle. Each table function casts the handle's host pointer back to
 * HostPluginRegistrar and forwards to it, doing nothing or returning null on null arguments.
 * channel() hands out one PluginChannel per name, enters it in the shared registry and binds it to
 * the single-thread pool. The destructor undoes this in an order that keeps the channels held by
 * plug-in objects valid.
 */
#include "host/host_plugin_registrar.h"

#include "host/method_channel_registry.h"
#include "host/plugin_channel.h"

#include <algorithm>

namespace {
VeltaroMethodChannelRef channelFunction(VeltaroPluginRegistrarRef registrar, const char *name)
{
    if (!registrar || !name)
        return nullptr;
    PluginChannel *channel =
        static_cast<HostPluginRegistrar *>(registrar->host)->channel(QString::fromUtf8(name));
    // A null result means the registry refused the name. The C++ wrapper then keeps a null
    // channel, and its SetMethodCallHandler does nothing.
    return channel ? channel->handle() : nullptr;
}

void setMethodCallHandlerFunction(VeltaroMethodChannelRef channel, VeltaroMethodCallHandler handler,
                                  void *userData)
{
    if (channel)
        PluginChannel::fromHandle(channel)->setHandler(handler, userData);
}

void ownPluginObjectFunction(VeltaroPluginRegistrarRef registrar, void *object,
                             VeltaroDestroyFunction destroy)
{
    if (registrar && object && destroy)
        static_cast<HostPluginRegistrar *>(registrar->host)->own(object, destroy);
}

// The initialiser order must match the struct's fields: version, size, channel lookup, handler
// setter, reply sender, object owner.
const VeltaroPluginHostApi kApi = {
    VELTARO_PLUGIN_API_VERSION,    sizeof(VeltaroPluginHostApi), &channelFunction,
    &setMethodCallHandlerFunction, &PluginChannel::answer,       &ownPluginObjectFunction,
};
} // namespace

HostPluginRegistrar::HostPluginRegistrar(QString pluginName, MethodChannelRegistry &registry)
    : m_pluginName(std::move(pluginName))
    , m_registry(registry)
    , m_handle{&kApi, this}
{
    // One thread only, so the calls on all of this plug-in's channels run one after another.
    m_worker.setMaxThreadCount(1);
    // Kept for the plug-in's life: a thread that came and went would break thread-affine plug-ins.
    m_worker.setExpiryTimeout(-1);
    m_worker.setObjectName(m_pluginName);
}

HostPluginRegistrar::~HostPluginRegistrar()
{
    // Removal comes first so that no new call is routed here while waitForDone waits for the
    // running ones.
    for (const auto &channel : m_channels)
        m_registry.remove(*channel);
    m_worker.waitForDone();
    for (auto object = m_objects.rbegin(); object != m_objects.rend(); ++object)
        object->second(object->first);
}

const VeltaroPluginHostApi &HostPluginRegistrar::api()
{
    return kApi;
}

PluginChannel *HostPluginRegistrar::channel(const QString &name)
{
    // Asking twice for the same name returns the channel already made, without a second
    // registration.
    const auto existing = std::find_if(m_channels.begin(), m_channels.end(),
                                       [&name](const auto &channel) { return channel->name() == name; });
    if (existing != m_channels.end())
        return existing->get();
    auto channel = std::make_unique<PluginChannel>(name, m_worker);
    if (!m_registry.add(*channel))
        return nullptr;
    return m_channels.emplace_back(std::move(channel)).get();
}

void HostPluginRegistrar::own(void *object, VeltaroDestroyFunction destroy)
{
    m_objects.emplace_back(object, destroy);
}
