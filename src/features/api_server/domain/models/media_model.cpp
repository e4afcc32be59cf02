/*
 * Converts a medium between its JSON object and the struct, with a text form for logs; all four
 * keys are required on reading and always written.
 */
#include "features/api_server/domain/models/media_model.h"

#include "core/utils/json_reader.h"

MediaModel MediaModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("MediaModel"));
    // Braced initialisers run left to right, so the reads go id, mimeType, size, mediaDate, and
    // the first failing one ends the parse.
    return {
        .id = reader.requireString(QStringLiteral("id")),
        .mimeType = reader.requireString(QStringLiteral("mimeType")),
        .size = reader.requireInt(QStringLiteral("size")),
        .mediaDate = reader.requireString(QStringLiteral("mediaDate")),
    };
}

QJsonObject MediaModel::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("mimeType"), mimeType},
        {QStringLiteral("size"), size},
        {QStringLiteral("mediaDate"), mediaDate},
    };
}

QString MediaModel::toString() const
{
    return QStringLiteral("MediaModel(id: %1, mimeType: %2, size: %3, mediaDate: %4)")
        .arg(id, mimeType, QString::number(size), mediaDate);
}
