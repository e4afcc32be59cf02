#pragma once

#include "features/user_settings/domain/entities/user_settings_entity.h"
#include "features/user_settings/domain/entities/user_settings_update.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>

class LoadUserSettingsUseCase;
class SaveUserSettingsUseCase;

// The shared holder of the workstation's switches (one per process, from the registry). It starts
// with every switch off and reads the stored ones on the next turn of the event loop, so that a
// screen built together with it sees the defaults first and then one changed() with the stored
// values.
class UserSettingsNotifier final : public QObject
{
    Q_OBJECT
public:
    UserSettingsNotifier(std::shared_ptr<LoadUserSettingsUseCase> loadSettings,
                         std::shared_ptr<SaveUserSettingsUseCase> saveSettings, QObject *parent = nullptr);

    const UserSettingsEntity &state() const { return m_state; }
    // Whether reading the stored switches is over (a failed read leaves the defaults).
    bool isLoaded() const { return m_loaded; }
    // Done once the stored switches are read (at once when they are).
    QCoro::Task<> whenLoaded();

    // The given switches change at once, then the whole entity is saved. A failed save keeps the
    // new values for the rest of the process. An update made while the stored switches are still
    // being read wins over them.
    void update(const UserSettingsUpdate &changes);

    // Read synchronously by the error messages.
    bool shouldShowHttpErrorDetails() const { return m_state.showHttpErrorDetails; }

Q_SIGNALS:
    void changed();
    void loaded();

private:
    static QCoro::Task<> loadStored(QPointer<UserSettingsNotifier> self,
                                    std::shared_ptr<LoadUserSettingsUseCase> loadSettings);
    static QCoro::Task<> saveWhole(std::shared_ptr<SaveUserSettingsUseCase> saveSettings,
                                   UserSettingsEntity settings);
    void startLoading();
    void finishLoading(const std::optional<UserSettingsEntity> &stored);
    void setState(const UserSettingsEntity &state);

    std::shared_ptr<LoadUserSettingsUseCase> m_loadSettings;
    std::shared_ptr<SaveUserSettingsUseCase> m_saveSettings;
    UserSettingsEntity m_state;
    bool m_loaded = false;
    bool m_updatedWhileLoading = false;
};
