/*
 * Finds plug-in libraries beside the executable and loads each one. It resolves the entry point
 * named after the file and calls it with a new HostPluginRegistrar bound to the shared
 * MethodChannelRegistry. Only registrars whose registration returned normally are kept in
 * m_registrars, which supplies loaded() with its list and the destructor with its order. Each
 * failure is logged, and the next candidate is still tried.
 */
#include "host/plugin_loader.h"

#include "core/log/i_log_repository.h"
#include "host/host_plugin_registrar.h"
#include "host/method_channel_registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>

#include <exception>

PluginLoader::PluginLoader(std::shared_ptr<MethodChannelRegistry> registry,
                           std::shared_ptr<ILogRepository> log)
    : m_registry(std::move(registry))
    , m_log(std::move(log))
{}

PluginLoader::~PluginLoader()
{
    // Registrars are popped from the back one at a time, so the newest is destroyed first.
    while (!m_registrars.empty())
        m_registrars.pop_back();
}

QStringList PluginLoader::candidates(const QDir &applicationDir)
{
    QStringList found;
    const auto libraries = [&found](const QDir &dir, const QStringList &patterns) {
        for (const QFileInfo &file : dir.entryInfoList(patterns, QDir::Files, QDir::Name)) {
            // Only files with a platform library suffix count, and the contains check keeps one
            // path from being listed twice.
            if (QLibrary::isLibrary(file.fileName()) && !found.contains(file.absoluteFilePath()))
                found.append(file.absoluteFilePath());
        }
    };
    libraries(applicationDir, {QStringLiteral("*capture_bridge*")});
    libraries(QDir(applicationDir.filePath(QStringLiteral("plugins"))), {QStringLiteral("*")});
    return found;
}

QString PluginLoader::entryPointOf(const QString &libraryPath)
{
    // Everything from the first dot on is dropped, so "libcapture_bridge.so.1" gives
    // "libcapture_bridge", and then "capture_bridge" once the prefix is stripped.
    QString base = QFileInfo(libraryPath).fileName().section(QLatin1Char('.'), 0, 0);
#ifndef Q_OS_WIN
    if (base.startsWith(QLatin1String("lib")))
        base.remove(0, 3);
#endif
    QString name;
    // The name is split on '_' and '-' and each word is capitalised: "capture_bridge" becomes
    // "CaptureBridge" and "my-plugin" becomes "MyPlugin".
    for (const QString &word : base.split(QRegularExpression(QStringLiteral("[_\\-]")), Qt::SkipEmptyParts))
        name += word.left(1).toUpper() + word.mid(1);
    return name + QStringLiteral("CApiRegisterWithRegistrar");
}

void PluginLoader::loadBesideExecutable()
{
    for (const QString &path : candidates(QDir(QCoreApplication::applicationDirPath())))
        load(path);
}

bool PluginLoader::load(const QString &libraryPath)
{
    QLibrary library(libraryPath);
    if (!library.load()) {
        m_log->logWarning(
            QStringLiteral("Plug-in %1 was not loaded: %2").arg(libraryPath, library.errorString()));
        return false;
    }
    const QString entryPoint = entryPointOf(libraryPath);
    const auto registerWithRegistrar =
        reinterpret_cast<VeltaroPluginRegisterFunction>(library.resolve(entryPoint.toLatin1().constData()));
    if (!registerWithRegistrar) {
        m_log->logWarning(QStringLiteral("Plug-in %1 was not loaded: no %2").arg(libraryPath, entryPoint));
        library.unload();
        return false;
    }
    // The registrar is created before the call so the plug-in has one to register with. It is kept
    // only if registration returns normally.
    auto registrar = std::make_unique<HostPluginRegistrar>(libraryPath, *m_registry);
    try {
        registerWithRegistrar(registrar->handle());
    } catch (const std::exception &error) {
        m_log->logError(QStringLiteral("Plug-in %1 failed to register").arg(libraryPath), error);
        // The registrar goes out of scope here, so loaded() does not list this plug-in.
        return false;
    } catch (...) {
        m_log->logError(QStringLiteral("Plug-in %1 failed to register").arg(libraryPath));
        return false;
    }
    m_registrars.push_back(std::move(registrar));
    m_log->logInfo(QStringLiteral("Plug-in %1 registered").arg(libraryPath));
    return true;
}

QStringList PluginLoader::loaded() const
{
    QStringList paths;
    for (const auto &registrar : m_registrars)
        paths.append(registrar->pluginName());
    return paths;
}
