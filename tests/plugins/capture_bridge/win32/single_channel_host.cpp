/*
 * Implements a minimal host for a single plug-in channel. The plug-in gets a function table and a
 * registrar that points back at the host; it asks for the channel by name, installs its handler,
 * and answers through sendReply. call encodes a MethodCall and runs the handler synchronously
 * against a stack record, then decodes any reply stored there. Objects the plug-in hands over are
 * destroyed with the host, newest first.
 */
#include "single_channel_host.h"

using veltaro::plugin_api::MethodCall;
using veltaro::plugin_api::ReplyEnvelope;
using veltaro::plugin_api::StandardCodec;

// The host's side of the interface's opaque handles.
struct VeltaroMethodChannelOpaque
{};
// Collects the single reply a handler may send while call is running.
struct VeltaroMethodCallOpaque
{
    std::vector<std::uint8_t> reply;
    bool answered = false;
};

namespace {

SingleChannelHost *hostOf(VeltaroPluginRegistrarRef registrar)
{
    // The constructor stores this in the registrar's host field.
    return static_cast<SingleChannelHost *>(registrar->host);
}

} // namespace

SingleChannelHost::SingleChannelHost(std::string channelName)
    : m_api{VELTARO_PLUGIN_API_VERSION,    sizeof(VeltaroPluginHostApi),
            &SingleChannelHost::channel,   &SingleChannelHost::setMethodCallHandler,
            &SingleChannelHost::sendReply, &SingleChannelHost::ownPluginObject}
    , m_registrar{&m_api, this}
    , m_channelName(std::move(channelName))
{}

SingleChannelHost::~SingleChannelHost()
{
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
        it->second(it->first);
}

ReplyEnvelope SingleChannelHost::call(const MethodCall &call) const
{
    if (!m_handler)
        return ReplyEnvelope::notImplemented();
    const std::vector<std::uint8_t> message = StandardCodec::encodeMethodCall(call);
    VeltaroMethodCallOpaque pending;
    m_handler(&pending, message.data(), message.size(), m_handlerData);
    // A handler that returns without replying counts as not implemented, so any reply must be sent
    // before the handler returns.
    if (!pending.answered)
        return ReplyEnvelope::notImplemented();
    auto decoded = StandardCodec::decodeEnvelope(pending.reply.data(), pending.reply.size());
    if (!decoded)
        return ReplyEnvelope::error("undecodable_reply", decoded.error);
    return *decoded.value;
}

VeltaroMethodChannelRef SingleChannelHost::channel(VeltaroPluginRegistrarRef registrar, const char *name)
{
    // The handle is the host itself: there is just the one channel.
    if (!name || hostOf(registrar)->m_channelName != name)
        return nullptr;
    return reinterpret_cast<VeltaroMethodChannelRef>(hostOf(registrar));
}

void SingleChannelHost::setMethodCallHandler(VeltaroMethodChannelRef channel,
                                             VeltaroMethodCallHandler handler, void *userData)
{
    auto *host = reinterpret_cast<SingleChannelHost *>(channel);
    host->m_handler = handler;
    // Clearing the handler also clears its user data.
    host->m_handlerData = handler ? userData : nullptr;
}

int SingleChannelHost::sendReply(VeltaroMethodCallRef call, const uint8_t *envelope, size_t size)
{
    // A second reply to the same call is refused with -1, and the first reply is kept.
    if (call->answered)
        return -1;
    call->answered = true;
    call->reply.assign(envelope, envelope + size);
    return 0;
}

void SingleChannelHost::ownPluginObject(VeltaroPluginRegistrarRef registrar, void *object,
                                        VeltaroDestroyFunction destroy)
{
    hostOf(registrar)->m_owned.emplace_back(object, destroy);
}
