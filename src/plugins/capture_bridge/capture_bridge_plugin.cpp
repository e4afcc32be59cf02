/*
 * Registers the plug-in with the host and answers the channel's three methods by handing them to
 * CaptureBridgeCalls and turning the results into encodable values. RegisterWithRegistrar builds
 * the plug-in with the platform's calls, points the channel's handler at it, then gives ownership
 * to the registrar. The destructor clears the handler, so no call reaches a destroyed object. The
 * C entry point only forwards to the C++ one.
 */
#include "plugins/capture_bridge/capture_bridge_plugin.h"

#include "plugins/capture_bridge/platform_capture_bridge_calls.h"

#include <string>
#include <utility>

using veltaro::plugin_api::EncodableList;
using veltaro::plugin_api::EncodableMap;
using veltaro::plugin_api::EncodableValue;
using veltaro::plugin_api::MethodCall;
using veltaro::plugin_api::MethodChannel;
using veltaro::plugin_api::MethodResult;
using veltaro::plugin_api::PluginRegistrar;

namespace capture_bridge {

namespace {

// Absent when the call's argument is not a string.
std::optional<std::string> stringArgument(const MethodCall &call)
{
    if (const auto *text = std::get_if<std::string>(&call.arguments.variant()))
        return *text;
    return std::nullopt;
}

} // namespace

void CaptureBridge::RegisterWithRegistrar(const PluginRegistrar &registrar)
{
    auto plugin =
        std::make_unique<CaptureBridge>(registrar.CreateChannel(channelName), platformCaptureBridgeCalls());
    // A raw pointer is captured because the registrar owns the plug-in; it stays valid because the
    // destructor removes the handler before the object goes.
    const CaptureBridge *self = plugin.get();
    plugin->m_channel->SetMethodCallHandler(
        [self](const MethodCall &call, MethodResult &result) { self->HandleMethodCall(call, result); });
    registrar.AddPlugin(std::move(plugin));
}

CaptureBridge::CaptureBridge(std::shared_ptr<MethodChannel> channel, CaptureBridgeCalls calls)
    : m_channel(std::move(channel))
    , m_calls(std::move(calls))
{}

CaptureBridge::~CaptureBridge()
{
    if (m_channel)
        m_channel->SetMethodCallHandler(nullptr);
}

void CaptureBridge::HandleMethodCall(const MethodCall &call, MethodResult &result) const
{
    if (call.method == "listRunningApps") {
        EncodableList programs;
        for (const RunningProgram &program : m_calls.listRunningApps())
            programs.emplace_back(EncodableMap{{"id", program.id}, {"displayName", program.displayName}});
        result.Success(EncodableValue(std::move(programs)));
        return;
    }
    if (call.method == "captureWindowBmpToFile") {
        const std::optional<std::string> path = m_calls.captureWindowBmpToFile(stringArgument(call));
        // A failed capture answers null rather than an error.
        result.Success(path ? EncodableValue(*path) : EncodableValue());
        return;
    }
    if (call.method == "activateApp") {
        // When activation is unsupported the optional is empty, and control falls through to
        // NotImplemented below.
        if (const std::optional<bool> activated = m_calls.activateApp(stringArgument(call))) {
            result.Success(EncodableValue(*activated));
            return;
        }
    }
    result.NotImplemented();
}

} // namespace capture_bridge

void CaptureBridgeRegisterWithRegistrar(VeltaroPluginRegistrarRef registrar)
{
    capture_bridge::CaptureBridge::RegisterWithRegistrar(PluginRegistrar(registrar));
}

extern "C" void CaptureBridgeCApiRegisterWithRegistrar(VeltaroPluginRegistrarRef registrar)
{
    CaptureBridgeRegisterWithRegistrar(registrar);
}
