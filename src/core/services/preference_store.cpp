/*
 * Wraps one owned QSettings object and forwards each read, write, removal and sync to it.
 */
#include "core/services/preference_store.h"

#include <QCoreApplication>

std::shared_ptr<PreferenceStore> PreferenceStore::openDefault()
{
#ifdef Q_OS_WIN
    // Windows uses its native format, the registry; elsewhere INI is chosen explicitly.
    // Organisation and application are both set to the application name, so the user-scope INI
    // file sits in a folder of that same name.
    const QSettings::Format format = QSettings::NativeFormat;
#else
    const QSettings::Format format = QSettings::IniFormat;
#endif
    const QString application = QCoreApplication::applicationName();
    return std::make_shared<PreferenceStore>(
        std::make_unique<QSettings>(format, QSettings::UserScope, application, application));
}

std::shared_ptr<PreferenceStore> PreferenceStore::openFile(const QString &path)
{
    return std::make_shared<PreferenceStore>(std::make_unique<QSettings>(path, QSettings::IniFormat));
}

PreferenceStore::PreferenceStore(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{}

QString PreferenceStore::getString(const QString &key) const
{
    // An absent key gives an invalid QVariant, whose string form is empty; DeviceIdService reads
    // that empty string as no stored id.
    return m_settings->value(key).toString();
}

bool PreferenceStore::contains(const QString &key) const
{
    return m_settings->contains(key);
}

QVariant PreferenceStore::value(const QString &key, const QVariant &fallback) const
{
    return m_settings->value(key, fallback);
}

void PreferenceStore::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
}

void PreferenceStore::remove(const QString &key)
{
    m_settings->remove(key);
}

void PreferenceStore::sync()
{
    m_settings->sync();
}
