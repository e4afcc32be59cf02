#pragma once

#include <QString>

#include <memory>

class PreferenceStore;

// The identity of this workstation towards the practice server: a random UUID made on the first
// call and kept in the preferences under "device_id", so that this client can recognise its own
// changes when the server announces them.
class DeviceIdService
{
public:
    static inline const QString preferenceKey = QStringLiteral("device_id");

    explicit DeviceIdService(std::shared_ptr<PreferenceStore> preferences);

    QString getDeviceId();

private:
    std::shared_ptr<PreferenceStore> m_preferences;
};
