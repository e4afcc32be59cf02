#pragma once

// The C++ side of the plug-in interface: what a plug-in written in C++ uses instead of the raw
// function table. Header-only and standard C++17, like the codec it encodes with.

#include "standard_codec.hpp"
#include "veltaro_plugin_api.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace veltaro::plugin_api {

// The error code of the reply sent for a handler that threw; the host logs those.
inline constexpr const char *kHandlerExceptionCode = "plugin_exception";
// The error code of the reply sent for a call whose bytes did not decode.
inline constexpr const char *kMalformedCallCode = "malformed_call";

// The answer to one call, given exactly once: a second answer is dropped, and a result destroyed
// unanswered answers "not implemented", so the caller is never left waiting.
class MethodResult
{
public:
    MethodResult(const VeltaroPluginHostApi *api, VeltaroMethodCallRef call)
        : m_api(api)
        , m_call(call)
    {}
    MethodResult(const MethodResult &) = delete;
    MethodResult &operator=(const MethodResult &) = delete;
    ~MethodResult()
    {
        if (!m_answered)
            NotImplemented();
    }

    void Success(const EncodableValue &value = {}) { send(ReplyEnvelope::success(value)); }
    void Error(const std::string &code, const std::string &message = {}, const EncodableValue &details = {})
    {
        send(ReplyEnvelope::error(code, message, details));
    }
    void NotImplemented() { send(ReplyEnvelope::notImplemented()); }

    bool answered() const { return m_answered; }

private:
    void send(const ReplyEnvelope &envelope)
    {
        if (m_answered)
            return;
        m_answered = true;
        const auto bytes = StandardCodec::encodeEnvelope(envelope);
        m_api->send_reply(m_call, bytes.data(), bytes.size());
    }

    const VeltaroPluginHostApi *m_api;
    VeltaroMethodCallRef m_call;
    bool m_answered = false;
};

using MethodCallHandler = std::function<void(const MethodCall &, MethodResult &)>;

class MethodChannel
{
public:
    MethodChannel(const VeltaroPluginHostApi *api, VeltaroMethodChannelRef channel, std::string name)
        : m_api(api)
        , m_channel(channel)
        , m_name(std::move(name))
    {}
    MethodChannel(const MethodChannel &) = delete;
    MethodChannel &operator=(const MethodChannel &) = delete;
    // The host may call the handler until it is removed: it must not outlive this object.
    ~MethodChannel() { SetMethodCallHandler(nullptr); }

    const std::string &name() const { return m_name; }

    void SetMethodCallHandler(MethodCallHandler handler)
    {
        if (!m_channel)
            return;
        m_handler = std::make_unique<MethodCallHandler>(std::move(handler));
        if (*m_handler)
            m_api->set_method_call_handler(m_channel, &MethodChannel::dispatch, this);
        else
            m_api->set_method_call_handler(m_channel, nullptr, nullptr);
    }

private:
    // Nothing may unwind into the host's C code: failures become error replies.
    static void dispatch(VeltaroMethodCallRef call, const uint8_t *message, size_t size, void *userData)
    {
        auto *self = static_cast<MethodChannel *>(userData);
        MethodResult result(self->m_api, call);
        try {
            const auto decoded = StandardCodec::decodeMethodCall(message, size);
            if (!decoded) {
                result.Error(kMalformedCallCode, decoded.error);
                return;
            }
            (*self->m_handler)(*decoded.value, result);
        } catch (const std::exception &error) {
            result.Error(kHandlerExceptionCode, error.what());
        } catch (...) {
            result.Error(kHandlerExceptionCode, "unknown exception");
        }
    }

    const VeltaroPluginHostApi *m_api;
    VeltaroMethodChannelRef m_channel;
    std::string m_name;
    std::unique_ptr<MethodCallHandler> m_handler;
};

class PluginRegistrar
{
public:
    explicit PluginRegistrar(VeltaroPluginRegistrarRef registrar)
        : m_registrar(registrar)
    {}

    const VeltaroPluginHostApi *api() const { return m_registrar->api; }

    std::shared_ptr<MethodChannel> CreateChannel(const std::string &name) const
    {
        return std::make_shared<MethodChannel>(api(), api()->channel(m_registrar, name.c_str()), name);
    }

    // The registrar owns the plug-in object from then on and destroys it when it goes.
    template <typename T> void AddPlugin(std::unique_ptr<T> plugin) const
    {
        api()->own_plugin_object(m_registrar, plugin.release(),
                                 [](void *object) { delete static_cast<T *>(object); });
    }

private:
    VeltaroPluginRegistrarRef m_registrar;
};

} // namespace veltaro::plugin_api
