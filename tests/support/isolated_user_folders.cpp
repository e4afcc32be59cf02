/*
 * Redirects HOME, the XDG per-user folders and TMPDIR to subfolders of one temporary folder. The
 * object owns that folder, and it is removed together with the object.
 */
#include "support/isolated_user_folders.h"

#include <QDir>
#include <QFile>

IsolatedUserFolders::IsolatedUserFolders()
{
    const QString root = m_root.path();
    const auto point = [&root](const char *variable, const QString &sub) {
        const QString path = root + QLatin1Char('/') + sub;
        QDir().mkpath(path);
        // Owner-only access (0700), which XDG_RUNTIME_DIR requires; the other folders get the
        // same.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(variable, QFile::encodeName(path));
    };
    point("HOME", QStringLiteral("home"));
    point("XDG_DATA_HOME", QStringLiteral("data"));
    point("XDG_CONFIG_HOME", QStringLiteral("config"));
    point("XDG_CACHE_HOME", QStringLiteral("cache"));
    point("XDG_STATE_HOME", QStringLiteral("state"));
    point("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    point("TMPDIR", QStringLiteral("tmp"));
}

QString IsolatedUserFolders::dataHome() const
{
    // The same subfolder the constructor gave to XDG_DATA_HOME.
    return m_root.path() + QStringLiteral("/data");
}
