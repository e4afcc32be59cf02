#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class HostPluginRegistrar;
class ILogRepository;
class MethodChannelRegistry;

// Loads the plug-ins that ship beside the executable and registers each once. A file that is not a
// library, or a library without the entry point, costs a log line and nothing else.
class PluginLoader
{
public:
    PluginLoader(std::shared_ptr<MethodChannelRegistry> registry, std::shared_ptr<ILogRepository> log);
    PluginLoader(const PluginLoader &) = delete;
    PluginLoader &operator=(const PluginLoader &) = delete;
    // Unregisters the plug-ins, newest first; their libraries stay mapped until the process ends, as
    // code of theirs (thread-local destructors, atexit handlers) may still run.
    ~PluginLoader();

    // The libraries of the plug-ins folder beside the executable, and the capture bridge next to it.
    static QStringList candidates(const QDir &applicationDir);
    // "libcapture_bridge.so" and "capture_bridge.dll" both give "CaptureBridgeCApiRegisterWithRegistrar".
    static QString entryPointOf(const QString &libraryPath);

    void loadBesideExecutable();
    // True when the library loaded and registered.
    bool load(const QString &libraryPath);
    QStringList loaded() const;

private:
    const std::shared_ptr<MethodChannelRegistry> m_registry;
    const std::shared_ptr<ILogRepository> m_log;
    std::vector<std::unique_ptr<HostPluginRegistrar>> m_registrars;
};
