#pragma once

#include "host/plugin_api/veltaro_plugin_api.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

class QThreadPool;

// One method channel a plug-in opened: the plug-in's C handler and the worker its calls run on.
// The handler may be replaced from the plug-in's own thread while the window's thread looks it up,
// hence the lock.
class PluginChannel
{
public:
    // What one call gave: the reply envelope's bytes as the plug-in sent them, and the text of a
    // failure that escaped the plug-in's handler, empty when none did.
    struct Outcome
    {
        QByteArray envelope;
        QString failure;
    };

    PluginChannel(QString name, QThreadPool &worker);
    PluginChannel(const PluginChannel &) = delete;
    PluginChannel &operator=(const PluginChannel &) = delete;

    const QString &name() const { return m_name; }
    QThreadPool &worker() const { return m_worker; }

    VeltaroMethodChannelRef handle() { return reinterpret_cast<VeltaroMethodChannelRef>(this); }
    static PluginChannel *fromHandle(VeltaroMethodChannelRef handle)
    {
        return reinterpret_cast<PluginChannel *>(handle);
    }

    void setHandler(VeltaroMethodCallHandler handler, void *userData);

    // Runs the handler on the calling thread (the worker) and always yields an envelope: a call the
    // handler left unanswered, or a channel without a handler, answers "not implemented".
    Outcome call(const QByteArray &message) const;

    // The plug-in's reply for a call; the first one counts.
    static int answer(VeltaroMethodCallRef call, const uint8_t *envelope, size_t size);

private:
    const QString m_name;
    QThreadPool &m_worker;
    mutable QMutex m_mutex;
    VeltaroMethodCallHandler m_handler = nullptr;
    void *m_userData = nullptr;
};
