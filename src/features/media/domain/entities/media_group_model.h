#pragma once

#include "features/media/domain/entities/media_entity.h"

#include <QDateTime>
#include <QList>

// The media of one local calendar day, newest first; `date` is the start of that day.
struct MediaGroupModel
{
    QDateTime date;
    QList<MediaEntity> medias;

    bool operator==(const MediaGroupModel &) const = default;
    QString toString() const;
};
