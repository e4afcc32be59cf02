/*
 * Keeps the map from channel name to the server behind it, either a plug-in's PluginChannel or a
 * native coroutine handler, and routes each call there. Registration and look-up hold the mutex;
 * calls run after it is released. A plug-in's call runs on its worker through QtConcurrent, and a
 * native one is awaited directly. Both paths reduce every outcome to a MethodReply. failed() turns
 * each failure into an error reply plus an error log line, while not-implemented replies log only
 * a warning.
 */
#include "host/method_channel_registry.h"

#include "core/log/i_log_repository.h"
#include "host/plugin_api/plugin_registrar.hpp"
#include "host/plugin_channel.h"

#include <QCoroFuture>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

using veltaro::plugin_api::MethodCall;
using veltaro::plugin_api::ReplyEnvelope;
using veltaro::plugin_api::StandardCodec;

MethodChannelRegistry::MethodChannelRegistry(std::shared_ptr<ILogRepository> log)
    : m_log(std::move(log))
{}

bool MethodChannelRegistry::add(PluginChannel &channel)
{
    // The lambda captures the channel by reference. addIfFree runs it under the lock only when the
    // name is free in both tables.
    return addIfFree(channel.name(), [&] { m_channels.insert(channel.name(), &channel); });
}

bool MethodChannelRegistry::addNative(const QString &channel, NativeHandler handler)
{
    return addIfFree(channel, [&] { m_natives.insert(channel, std::move(handler)); });
}

bool MethodChannelRegistry::addIfFree(const QString &channel, const std::function<void()> &insert)
{
    {
        const QMutexLocker lock(&m_mutex);
        if (!isServedLocked(channel)) {
            insert();
            return true;
        }
    }
    // The warning is written after the lock is released, so logging never holds up other
    // registrations or look-ups.
    m_log->logWarning(
        QStringLiteral("Method channel %1 is already served; the second one is ignored").arg(channel));
    return false;
}

bool MethodChannelRegistry::isServedLocked(const QString &channel) const
{
    return m_channels.contains(channel) || m_natives.contains(channel);
}

void MethodChannelRegistry::remove(const PluginChannel &channel)
{
    const QMutexLocker lock(&m_mutex);
    // Removes the entry only while it still points at this very channel, so a different channel
    // serving the same name is left in place.
    if (m_channels.value(channel.name()) == &channel)
        m_channels.remove(channel.name());
}

bool MethodChannelRegistry::contains(const QString &channel) const
{
    const QMutexLocker lock(&m_mutex);
    return isServedLocked(channel);
}

QCoro::Task<MethodReply> MethodChannelRegistry::invoke(QString channel, QString method,
                                                       MethodReply::Value argument)
{
    PluginChannel *target = nullptr;
    NativeHandler native;
    {
        const QMutexLocker lock(&m_mutex);
        // Both tables are read in one locked step. Since addIfFree keeps a name in at most one
        // table, at most one of target and native is set.
        target = m_channels.value(channel);
        native = m_natives.value(channel);
    }
    // A native handler takes precedence and never goes through the codec; its argument stays an
    // EncodableValue.
    if (native)
        co_return co_await invokeNative(std::move(native), std::move(channel), std::move(method),
                                        std::move(argument));
    // For a name nobody serves, the result is an error reply with the code unknown_channel, and it
    // is logged.
    if (!target)
        co_return failed(channel, method, QStringLiteral("unknown_channel"),
                         QStringLiteral("no such channel"));

    const auto encoded =
        StandardCodec::encodeMethodCall(MethodCall{method.toStdString(), std::move(argument)});
    QByteArray message(reinterpret_cast<const char *>(encoded.data()), qsizetype(encoded.size()));
    // Started before this coroutine first suspends: a channel removed meanwhile (on this same
    // thread) cannot slip in between the look-up and the start.
    const PluginChannel::Outcome outcome =
        co_await QtConcurrent::run(&target->worker(), [target, message] { return target->call(message); });

    // A non-empty failure from the worker is reported under the handler-exception code, the same
    // way as a handler that threw.
    if (!outcome.failure.isEmpty())
        co_return failed(channel, method, QString::fromUtf8(veltaro::plugin_api::kHandlerExceptionCode),
                         outcome.failure);
    const auto decoded =
        StandardCodec::decodeEnvelope(reinterpret_cast<const std::uint8_t *>(outcome.envelope.constData()),
                                      size_t(outcome.envelope.size()));
    if (!decoded)
        co_return failed(channel, method, QStringLiteral("malformed_reply"),
                         QStringLiteral("malformed reply: %1").arg(QString::fromStdString(decoded.error)));
    MethodReply reply = MethodReply::fromEnvelope(*decoded.value);
    // A not-implemented reply goes back to the caller after a warning. An error carrying the
    // handler-exception code is rebuilt by failed() so that it is also logged as an error. Any
    // other error reply passes through unlogged.
    if (reply.isNotImplemented())
        logNotImplemented(channel, method);
    else if (reply.isError() &&
             reply.errorCode() == QLatin1String(veltaro::plugin_api::kHandlerExceptionCode))
        co_return failed(channel, method, reply.errorCode(), reply.errorMessage());
    co_return reply;
}

QCoro::Task<MethodReply> MethodChannelRegistry::invokeNative(NativeHandler handler, QString channel,
                                                             QString method, MethodReply::Value argument)
{
    const QString exceptionCode = QString::fromUtf8(veltaro::plugin_api::kHandlerExceptionCode);
    // The optional lets the reply be assigned inside try, since MethodReply has no default
    // constructor. Past the try block the handler returned normally, so the optional is always set
    // there.
    std::optional<MethodReply> reply;
    try {
        reply = co_await handler(method, std::move(argument));
    } catch (const std::exception &error) {
        co_return failed(channel, method, exceptionCode, QString::fromUtf8(error.what()));
    } catch (...) {
        co_return failed(channel, method, exceptionCode, QStringLiteral("unknown exception"));
    }
    if (reply->isNotImplemented())
        logNotImplemented(channel, method);
    co_return std::move(*reply);
}

void MethodChannelRegistry::logNotImplemented(const QString &channel, const QString &method) const
{
    m_log->logWarning(QStringLiteral("Method %1 of channel %2 is not implemented").arg(method, channel));
}

// Logs the reason together with the channel and method, then returns it as an error reply without
// details.
MethodReply MethodChannelRegistry::failed(const QString &channel, const QString &method, const QString &code,
                                          const QString &reason) const
{
    m_log->logError(QStringLiteral("Method %1 of channel %2 failed: %3").arg(method, channel, reason));
    return MethodReply::error(code, reason);
}
