#pragma once

#include "host/method_reply.h"

#include <QCoroTask>
#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

class ILogRepository;
class PluginChannel;

// The method channels by name, and the one way the client's code calls them. A call runs on the
// worker of the plug-in that serves the channel and the task resumes on the caller's thread, so
// the window never waits for a plug-in. Whatever goes wrong on the way (no such channel, a reply
// that does not decode, a plug-in that threw) comes back as an error reply and a log line.
class MethodChannelRegistry
{
public:
    // A channel the host serves itself. It answers "not implemented" for a method it does not know
    // and may throw: the failure comes back as an error reply, as a plug-in's would.
    using NativeHandler =
        std::function<QCoro::Task<MethodReply>(QString method, MethodReply::Value argument)>;

    explicit MethodChannelRegistry(std::shared_ptr<ILogRepository> log);
    MethodChannelRegistry(const MethodChannelRegistry &) = delete;
    MethodChannelRegistry &operator=(const MethodChannelRegistry &) = delete;

    // The channel must stay alive, and its worker running, until it is removed. A name already
    // served keeps its first channel: returns false and logs.
    bool add(PluginChannel &channel);
    void remove(const PluginChannel &channel);
    // Same rule as add: a name already served keeps its first channel.
    bool addNative(const QString &channel, NativeHandler handler);
    bool contains(const QString &channel) const;

    QCoro::Task<MethodReply> invoke(QString channel, QString method, MethodReply::Value argument = {});

private:
    bool isServedLocked(const QString &channel) const;
    // Runs `insert` under the lock when nobody serves the channel yet; warns otherwise.
    bool addIfFree(const QString &channel, const std::function<void()> &insert);
    void logNotImplemented(const QString &channel, const QString &method) const;
    QCoro::Task<MethodReply> invokeNative(NativeHandler handler, QString channel, QString method,
                                          MethodReply::Value argument);
    MethodReply failed(const QString &channel, const QString &method, const QString &code,
                       const QString &reason) const;

    const std::shared_ptr<ILogRepository> m_log;
    mutable QMutex m_mutex;
    QHash<QString, PluginChannel *> m_channels;
    QHash<QString, NativeHandler> m_natives;
};
