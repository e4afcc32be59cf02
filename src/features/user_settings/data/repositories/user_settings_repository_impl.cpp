/*
 * Keeps the four switches as booleans in the preference store. Loading reads each key with false
 * as its default, and saving writes all four and then syncs. Both coroutines finish without ever
 * suspending.
 */
#include "features/user_settings/data/repositories/user_settings_repository_impl.h"

#include "core/services/preference_store.h"

UserSettingsRepositoryImpl::UserSettingsRepositoryImpl(std::shared_ptr<PreferenceStore> store)
    : m_store(std::move(store))
{}

QCoro::Task<UserSettingsEntity> UserSettingsRepositoryImpl::load()
{
    co_return read();
}

QCoro::Task<> UserSettingsRepositoryImpl::save(UserSettingsEntity settings)
{
    write(settings);
    co_return;
}

UserSettingsEntity UserSettingsRepositoryImpl::read() const
{
    // A key never stored reads as false through the default passed to value().
    const auto flag = [this](const QString &key) { return m_store->value(key, false).toBool(); };
    return {
        .showHttpErrorDetails = flag(showHttpErrorDetailsKey),
        .showTestsMenu = flag(showTestsMenuKey),
        .showAdditionalInfos = flag(showAdditionalInfosKey),
        .showLegacyImport = flag(showLegacyImportKey),
    };
}

void UserSettingsRepositoryImpl::write(const UserSettingsEntity &settings)
{
    m_store->setValue(showHttpErrorDetailsKey, settings.showHttpErrorDetails);
    m_store->setValue(showTestsMenuKey, settings.showTestsMenu);
    m_store->setValue(showAdditionalInfosKey, settings.showAdditionalInfos);
    m_store->setValue(showLegacyImportKey, settings.showLegacyImport);
    // One sync after all four writes flushes them together.
    m_store->sync();
}
