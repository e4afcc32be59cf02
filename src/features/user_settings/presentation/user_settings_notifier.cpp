/*
 * Holds the switches in memory, reads the stored ones once after construction and saves the whole
 * entity after each update. The read runs with a QPointer, so if the notifier is destroyed in the
 * meantime, the result is dropped. finishLoading marks the notifier as loaded, keeps the stored
 * values unless an update came first, and always emits loaded. setState emits changed only on a
 * real difference. Load and save failures end as warnings and are never rethrown.
 */
#include "features/user_settings/presentation/user_settings_notifier.h"

#include "core/utils/app_exception.h"
#include "core/utils/guarded_zone.h"
#include "features/user_settings/domain/load_user_settings_use_case.h"
#include "features/user_settings/domain/save_user_settings_use_case.h"

#include <QCoroSignal>
#include <QDebug>
#include <QTimer>

namespace {

void warnLoadFailure(const std::exception &error)
{
    qWarning().noquote() << QStringLiteral("Could not load the user settings:") << errorText(error);
}

void warnSaveFailure(const std::exception &error)
{
    qWarning().noquote() << QStringLiteral("Could not save the user settings:") << errorText(error);
}

} // namespace

UserSettingsNotifier::UserSettingsNotifier(std::shared_ptr<LoadUserSettingsUseCase> loadSettings,
                                           std::shared_ptr<SaveUserSettingsUseCase> saveSettings,
                                           QObject *parent)
    : QObject(parent)
    , m_loadSettings(std::move(loadSettings))
    , m_saveSettings(std::move(saveSettings))
{
    // A zero-delay single shot starts the read on the next event loop pass, after the
    // constructor's caller has connected to changed().
    QTimer::singleShot(0, this, &UserSettingsNotifier::startLoading);
}

QCoro::Task<> UserSettingsNotifier::whenLoaded()
{
    // Already loaded means no suspension. Otherwise it waits for loaded(), which is emitted even
    // after a failed read.
    if (!m_loaded)
        co_await qCoro(this, &UserSettingsNotifier::loaded);
}

void UserSettingsNotifier::update(const UserSettingsUpdate &changes)
{
    // Recorded so that the stored values, arriving later, do not undo this change.
    if (!m_loaded)
        m_updatedWhileLoading = true;
    setState(changes.appliedTo(m_state));
    // saveWhole takes the entity by value, so a later update does not alter what this save writes.
    GuardedZone::spawn(saveWhole(m_saveSettings, m_state));
}

void UserSettingsNotifier::startLoading()
{
    GuardedZone::spawn(loadStored(QPointer<UserSettingsNotifier>(this), m_loadSettings));
}

QCoro::Task<> UserSettingsNotifier::loadStored(QPointer<UserSettingsNotifier> self,
                                               std::shared_ptr<LoadUserSettingsUseCase> loadSettings)
{
    // Stays empty when the read throws, and finishLoading then keeps the current state.
    std::optional<UserSettingsEntity> stored;
    try {
        stored = co_await loadSettings->execute();
    } catch (const std::exception &error) {
        warnLoadFailure(error);
    }
    // Null once the notifier is destroyed, and the read's result is dropped.
    if (self)
        self->finishLoading(stored);
}

QCoro::Task<> UserSettingsNotifier::saveWhole(std::shared_ptr<SaveUserSettingsUseCase> saveSettings,
                                              UserSettingsEntity settings)
{
    try {
        co_await saveSettings->execute(settings);
    } catch (const std::exception &error) {
        warnSaveFailure(error);
    }
}

void UserSettingsNotifier::finishLoading(const std::optional<UserSettingsEntity> &stored)
{
    m_loaded = true;
    // Suppose showTestsMenu is stored on and showHttpErrorDetails is set during the read. That
    // update applied to the all-off defaults wins, and its save writes showTestsMenu as off.
    if (stored && !m_updatedWhileLoading)
        setState(*stored);
    Q_EMIT loaded();
}

void UserSettingsNotifier::setState(const UserSettingsEntity &state)
{
    // Stored values equal to the defaults therefore load without any changed() signal.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT changed();
}
