#pragma once

#include "host/plugin_api/veltaro_plugin_api.h"

#include <QString>
#include <QThreadPool>

#include <memory>
#include <utility>
#include <vector>

class MethodChannelRegistry;
class PluginChannel;

// The host's side of one plug-in's registrar handle: the C function table the plug-in calls, the
// channels it opened (entered in the registry), the objects it handed over and the one worker
// thread its calls run on. One thread per plug-in, not a shared pool: a plug-in's calls run one
// after the other on the same thread, as on a platform thread, so a plug-in needs no locks of its
// own, and a slow plug-in holds up only itself.
class HostPluginRegistrar
{
public:
    HostPluginRegistrar(QString pluginName, MethodChannelRegistry &registry);
    HostPluginRegistrar(const HostPluginRegistrar &) = delete;
    HostPluginRegistrar &operator=(const HostPluginRegistrar &) = delete;
    // Takes the channels out of the registry, lets the calls under way finish, then destroys the
    // plug-in's objects, newest first, while the channels they hold are still valid.
    ~HostPluginRegistrar();

    VeltaroPluginRegistrarRef handle() { return &m_handle; }
    const QString &pluginName() const { return m_pluginName; }

    static const VeltaroPluginHostApi &api();

    // What the table's functions do for the plug-in. A channel name another plug-in serves gives null.
    PluginChannel *channel(const QString &name);
    void own(void *object, VeltaroDestroyFunction destroy);

private:
    const QString m_pluginName;
    MethodChannelRegistry &m_registry;
    VeltaroPluginRegistrar m_handle;
    QThreadPool m_worker;
    std::vector<std::unique_ptr<PluginChannel>> m_channels;
    std::vector<std::pair<void *, VeltaroDestroyFunction>> m_objects;
};
