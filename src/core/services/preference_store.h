#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The key-value store of the user's local choices (an INI file on Linux, the registry on
// Windows). Keys are used exactly as named by the features; writes reach the disk shortly after,
// without the caller waiting for them.
class PreferenceStore
{
public:
    // The store of the signed-in desktop user.
    static std::shared_ptr<PreferenceStore> openDefault();
    // A store in a given INI file, for tools and tests.
    static std::shared_ptr<PreferenceStore> openFile(const QString &path);

    explicit PreferenceStore(std::unique_ptr<QSettings> settings);

    QString getString(const QString &key) const;
    bool contains(const QString &key) const;
    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Writes what is pending now (the store also does it by itself).
    void sync();

private:
    std::unique_ptr<QSettings> m_settings;
};
