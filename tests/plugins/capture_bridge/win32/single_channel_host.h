#pragma once

#include "host/plugin_api/standard_codec.hpp"
#include "host/plugin_api/veltaro_plugin_api.h"

#include <string>
#include <utility>
#include <vector>

// The least of a host a plug-in can register with: one method channel, whose handler is called on
// the caller's thread with encoded calls, and the objects the plug-in hands over, destroyed with
// this host.
class SingleChannelHost
{
public:
    explicit SingleChannelHost(std::string channelName);
    ~SingleChannelHost();
    SingleChannelHost(const SingleChannelHost &) = delete;
    SingleChannelHost &operator=(const SingleChannelHost &) = delete;

    VeltaroPluginRegistrarRef registrar() { return &m_registrar; }
    bool hasHandler() const { return m_handler != nullptr; }

    // The reply as the plug-in encoded it; "not implemented" when it sent none, as a host answers.
    veltaro::plugin_api::ReplyEnvelope call(const veltaro::plugin_api::MethodCall &call) const;

private:
    static VeltaroMethodChannelRef channel(VeltaroPluginRegistrarRef registrar, const char *name);
    static void setMethodCallHandler(VeltaroMethodChannelRef channel, VeltaroMethodCallHandler handler,
                                     void *userData);
    static int sendReply(VeltaroMethodCallRef call, const uint8_t *envelope, size_t size);
    static void ownPluginObject(VeltaroPluginRegistrarRef registrar, void *object,
                                VeltaroDestroyFunction destroy);

    VeltaroPluginHostApi m_api;
    VeltaroPluginRegistrar m_registrar;
    std::string m_channelName;
    VeltaroMethodCallHandler m_handler = nullptr;
    void *m_handlerData = nullptr;
    std::vector<std::pair<void *, VeltaroDestroyFunction>> m_owned;
};
