/*
 * Maps one element of "camera/files" between JSON and the struct. fullPath, size and timestamp are
 * read as required, mimeType as nullable.
 */
#include "features/gateway/domain/models/camera_file_model.h"

#include "core/utils/json_reader.h"
#include "features/gateway/domain/models/json_value_of.h"

CameraFileModel CameraFileModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("CameraFileModel"));
    return {
        .fullPath = reader.requireString(QStringLiteral("fullPath")),
        .size = reader.requireInt(QStringLiteral("size")),
        .mimeType = reader.nullableString(QStringLiteral("mimeType")),
        .timestamp = reader.requireInt(QStringLiteral("timestamp")),
    };
}

QJsonObject CameraFileModel::toJson() const
{
    // QJsonValue stores numbers as double, so size and timestamp above 2^53 lose precision here.
    return {
        {QStringLiteral("fullPath"), fullPath},
        {QStringLiteral("size"), size},
        {QStringLiteral("mimeType"), jsonValueOf(mimeType)},
        {QStringLiteral("timestamp"), timestamp},
    };
}
