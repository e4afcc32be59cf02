/*
 * Reads and writes the media list answer under the key media, with a text form that joins each
 * medium's own text.
 */
#include "features/api_server/domain/models/media_response_model.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>
#include <QStringList>

MediaResponseModel MediaResponseModel::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("MediaResponseModel"));
    MediaResponseModel response;
    // Elements are parsed in turn, and the first malformed one stops the loop. The partly filled
    // response is never returned.
    for (const QJsonObject &medium : reader.requireObjectList(QStringLiteral("media")))
        response.media.append(MediaModel::fromJson(medium));
    return response;
}

QJsonObject MediaResponseModel::toJson() const
{
    QJsonArray array;
    for (const MediaModel &medium : media)
        array.append(medium.toJson());
    return {{QStringLiteral("media"), array}};
}

QString MediaResponseModel::toString() const
{
    QStringList texts;
    for (const MediaModel &medium : media)
        texts.append(medium.toString());
    // An empty list gives MediaResponseModel(media: []).
    return QStringLiteral("MediaResponseModel(media: [%1])").arg(texts.join(QStringLiteral(", ")));
}
