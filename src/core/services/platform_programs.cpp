/*
 * Resolves full paths of the file manager, text editor and ping for the running platform, and
 * formats them for logs.
 */
#include "core/services/platform_programs.h"

#include <QDir>
#include <QStandardPaths>

PlatformPrograms PlatformPrograms::forThisPlatform()
{
#ifdef Q_OS_WIN
    QString systemRoot = qEnvironmentVariable("SystemRoot");
    // An unset SystemRoot falls back to C:\Windows, so every path stays absolute.
    if (systemRoot.isEmpty())
        systemRoot = QStringLiteral("C:\\Windows");
    const QString root = QDir::toNativeSeparators(systemRoot);
    return {root + QStringLiteral("\\explorer.exe"), root + QStringLiteral("\\System32\\notepad.exe"),
            root + QStringLiteral("\\System32\\PING.EXE")};
#else
    const auto find = [](const QString &name, const QString &fallback) {
        const QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty() ? fallback : found;
    };
    const QString opener = find(QStringLiteral("xdg-open"), QStringLiteral("/usr/bin/xdg-open"));
    // Off Windows, xdg-open serves as both file manager and text editor, handing the target to the
    // user's default application; a program not found on the search path falls back to its usual
    // /usr/bin path.
    return {opener, opener, find(QStringLiteral("ping"), QStringLiteral("/usr/bin/ping"))};
#endif
}

QString PlatformPrograms::toString() const
{
    return QStringLiteral("PlatformPrograms(fileManager: %1, textEditor: %2, ping: %3)")
        .arg(fileManager, textEditor, ping);
}
