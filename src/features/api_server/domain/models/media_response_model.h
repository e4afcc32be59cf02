#pragma once

#include "features/api_server/domain/models/media_model.h"

#include <QList>

// Answer of the media list of one patient; the key on the wire is the singular "media".
struct MediaResponseModel
{
    QList<MediaModel> media;

    // All or nothing: one malformed medium fails the whole answer.
    static MediaResponseModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const MediaResponseModel &) const = default;
    QString toString() const;
};
