/*
 * Returns this workstation's device id: the stored string when there is one, otherwise a new UUID
 * without braces, saved so later calls return the same value.
 */
#include "core/services/device_id_service.h"

#include "core/services/preference_store.h"

#include <QUuid>

DeviceIdService::DeviceIdService(std::shared_ptr<PreferenceStore> preferences)
    : m_preferences(std::move(preferences))
{}

QString DeviceIdService::getDeviceId()
{
    const QString stored = m_preferences->getString(preferenceKey);
    // An empty stored string counts as no id and is replaced.
    if (!stored.isEmpty())
        return stored;
    const QString created = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_preferences->setValue(preferenceKey, created);
    return created;
}
