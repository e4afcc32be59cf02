/*
 * Carries method calls from the host to a plug-in's C handler and back. call() copies the handler
 * under the lock and passes a stack-held VeltaroMethodCallOpaque as the call reference. The
 * plug-in replies through answer(), which keeps the first reply on that context. Once the handler
 * returns, call() turns the context into an Outcome.
 */
#include "host/plugin_channel.h"

#include "host/plugin_api/standard_codec.hpp"

#include <QMutexLocker>

#include <exception>

// The host's side of VeltaroMethodCallRef: lives on the worker's stack for the length of one call.
struct VeltaroMethodCallOpaque
{
    QByteArray reply;
    bool answered = false;
};

namespace {
QByteArray notImplementedEnvelope()
{
    using veltaro::plugin_api::StandardCodec;
    const auto bytes = StandardCodec::encodeEnvelope(veltaro::plugin_api::ReplyEnvelope::notImplemented());
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}
} // namespace

PluginChannel::PluginChannel(QString name, QThreadPool &worker)
    : m_name(std::move(name))
    , m_worker(worker)
{}

void PluginChannel::setHandler(VeltaroMethodCallHandler handler, void *userData)
{
    const QMutexLocker lock(&m_mutex);
    m_handler = handler;
    m_userData = handler ? userData : nullptr;
}

PluginChannel::Outcome PluginChannel::call(const QByteArray &message) const
{
    VeltaroMethodCallHandler handler = nullptr;
    void *userData = nullptr;
    {
        // The handler is copied under the lock and run outside it, so a handler that replaces its
        // own channel's handler does not wait on m_mutex.
        const QMutexLocker lock(&m_mutex);
        handler = m_handler;
        userData = m_userData;
    }
    if (!handler)
        return {notImplementedEnvelope(), {}};
    VeltaroMethodCallOpaque context;
    QString failure;
    try {
        handler(&context, reinterpret_cast<const uint8_t *>(message.constData()), size_t(message.size()),
                userData);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown exception");
    }
    // A handler that throws gives an empty envelope and the failure text, even if it answered
    // before throwing.
    if (!failure.isEmpty())
        return {{}, failure};
    return {context.answered ? context.reply : notImplementedEnvelope(), {}};
}

int PluginChannel::answer(VeltaroMethodCallRef call, const uint8_t *envelope, size_t size)
{
    if (!call || call->answered)
        return -1;
    // The call counts as answered even when envelope is null, which leaves an empty reply rather
    // than "not implemented".
    call->answered = true;
    if (envelope)
        call->reply = QByteArray(reinterpret_cast<const char *>(envelope), qsizetype(size));
    return 0;
}
