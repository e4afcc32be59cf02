#pragma once

#include "host/plugin_api/plugin_registrar.hpp"
#include "plugins/capture_bridge/capture_bridge_calls.h"

#include <memory>

#if defined(_WIN32)
#define CAPTURE_BRIDGE_EXPORT __declspec(dllexport)
#else
#define CAPTURE_BRIDGE_EXPORT __attribute__((visibility("default")))
#endif

namespace capture_bridge {

// The plug-in object: it holds the "veltaro/external_source_capture" channel and answers its
// methods (listing, capture, and bringing a window forward where the platform allows it). The host's
// registrar owns it and destroys it, and the channel with it, when it goes.
class CaptureBridge
{
public:
    static inline const char *const channelName = "veltaro/external_source_capture";

    static void RegisterWithRegistrar(const veltaro::plugin_api::PluginRegistrar &registrar);

    CaptureBridge(std::shared_ptr<veltaro::plugin_api::MethodChannel> channel, CaptureBridgeCalls calls);
    ~CaptureBridge();
    CaptureBridge(const CaptureBridge &) = delete;
    CaptureBridge &operator=(const CaptureBridge &) = delete;

    // Every call is answered once, before it returns; a failure is a null success, never an error.
    void HandleMethodCall(const veltaro::plugin_api::MethodCall &call,
                          veltaro::plugin_api::MethodResult &result) const;

private:
    std::shared_ptr<veltaro::plugin_api::MethodChannel> m_channel;
    CaptureBridgeCalls m_calls;
};

} // namespace capture_bridge

extern "C" CAPTURE_BRIDGE_EXPORT void
CaptureBridgeCApiRegisterWithRegistrar(VeltaroPluginRegistrarRef registrar);
CAPTURE_BRIDGE_EXPORT void CaptureBridgeRegisterWithRegistrar(VeltaroPluginRegistrarRef registrar);
