#pragma once

#include "features/gateway/domain/models/camera_capabilities_model.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The "camera" object of the gateway's description.
struct CameraInfoModel
{
    std::optional<QString> name;
    std::optional<CameraCapabilitiesModel> capabilities;

    static CameraInfoModel fromJson(const QJsonObject &json);
    // Same keys; for diagnostics only.
    QJsonObject toJson() const;

    bool operator==(const CameraInfoModel &) const = default;
};
