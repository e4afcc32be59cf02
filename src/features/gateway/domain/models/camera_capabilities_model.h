#pragma once

#include <QJsonObject>

#include <optional>

// The "capabilities" object of the camera in the gateway's description.
struct CameraCapabilitiesModel
{
    bool events = false;
    bool uilock = false;
    bool capturetarget = false;
    std::optional<qint64> batteryPercent;

    static CameraCapabilitiesModel fromJson(const QJsonObject &json);
    // Same keys; for diagnostics only.
    QJsonObject toJson() const;

    bool operator==(const CameraCapabilitiesModel &) const = default;
};
