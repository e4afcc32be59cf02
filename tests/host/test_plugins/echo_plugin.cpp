// A plug-in as the host meets it: a shared library that sees nothing of the client but the plug-in
// interface headers. Its methods act out every way a plug-in can answer.

#include "plugin_registrar.hpp"

#include <memory>
#include <stdexcept>
#include <thread>

namespace {
using namespace veltaro::plugin_api;

class EchoPlugin
{
public:
    explicit EchoPlugin(std::shared_ptr<MethodChannel> channel)
        : m_channel(std::move(channel))
    {
        m_channel->SetMethodCallHandler(&EchoPlugin::handle);
    }

private:
    static void handle(const MethodCall &call, MethodResult &result)
    {
        if (call.method == "echo") {
            result.Success(call.arguments);
        } else if (call.method == "thread") {
            result.Success(std::int64_t(std::hash<std::thread::id>()(std::this_thread::get_id())));
        } else if (call.method == "boom") {
            throw std::runtime_error("boom");
        } else if (call.method == "fail") {
            result.Error("failed", "Échec voulu", call.arguments);
        } else if (call.method == "twice") {
            result.Success("first");
            result.Success("second");
        } else if (call.method != "silent") {
            result.NotImplemented();
        }
    }

    std::shared_ptr<MethodChannel> m_channel;
};

// Through the bare C table: a reply that is no envelope at all, sent twice.
void answerGarbage(VeltaroMethodCallRef call, const uint8_t *, size_t, void *userData)
{
    static const uint8_t garbage[] = {0x63, 0x01};
    const auto *api = static_cast<const VeltaroPluginHostApi *>(userData);
    api->send_reply(call, garbage, sizeof garbage);
    api->send_reply(call, garbage, 1);
}
} // namespace

extern "C" __attribute__((visibility("default"))) void
EchoPluginCApiRegisterWithRegistrar(VeltaroPluginRegistrarRef registrar)
{
    const PluginRegistrar plugins(registrar);
    plugins.AddPlugin(std::make_unique<EchoPlugin>(plugins.CreateChannel("echo")));
    const VeltaroPluginHostApi *api = plugins.api();
    api->set_method_call_handler(api->channel(registrar, "echo/raw"), &answerGarbage,
                                 const_cast<VeltaroPluginHostApi *>(api));
}
