#pragma once

#include "features/gateway/domain/models/camera_info_model.h"
#include "features/gateway/domain/models/gateway_node_model.h"

#include <QJsonObject>

#include <optional>

// The body of "gateway/info": the device and, when one is attached, its camera.
struct GatewayInfoModel
{
    GatewayNodeModel gateway;
    std::optional<CameraInfoModel> camera;

    static GatewayInfoModel fromJson(const QJsonObject &json);
    // Same keys; for diagnostics only.
    QJsonObject toJson() const;

    bool operator==(const GatewayInfoModel &) const = default;
};
