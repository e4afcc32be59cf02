#pragma once

#include "features/api_server/domain/models/server_error_detail_model.h"

// Body of an error answer of the practice server.
struct ServerErrorModel
{
    ServerErrorDetailModel error;

    static ServerErrorModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const ServerErrorModel &) const = default;
    QString toString() const;
};
