#pragma once

#include "features/user_settings/domain/repositories/i_user_settings_repository.h"

#include <QString>

#include <memory>

class PreferenceStore;

// The switches in the preference store, one boolean key each, named as existing installations
// already have them.
class UserSettingsRepositoryImpl final : public IUserSettingsRepository
{
public:
    static inline const QString showHttpErrorDetailsKey = QStringLiteral("showHttpErrorDetails");
    static inline const QString showTestsMenuKey = QStringLiteral("showTestsMenu");
    static inline const QString showAdditionalInfosKey = QStringLiteral("showAdditionalInfos");
    static inline const QString showLegacyImportKey = QStringLiteral("showLegacyImport");

    explicit UserSettingsRepositoryImpl(std::shared_ptr<PreferenceStore> store);

    QCoro::Task<UserSettingsEntity> load() override;
    // The four keys in the order of the entity's fields, then the store is flushed to disk.
    QCoro::Task<> save(UserSettingsEntity settings) override;

    const std::shared_ptr<PreferenceStore> &store() const { return m_store; }

private:
    UserSettingsEntity read() const;
    void write(const UserSettingsEntity &settings);

    std::shared_ptr<PreferenceStore> m_store;
};
