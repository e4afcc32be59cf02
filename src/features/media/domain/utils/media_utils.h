#pragma once

#include "features/media/domain/entities/media_entity.h"
#include "features/media/domain/entities/media_group_model.h"

#include <QList>

// The orders of every media view. Days are the workstation's local calendar days: a picture
// taken at 00:30 belongs to that day even when its date arrives in UTC as the evening before.
class MediaUtils
{
public:
    // Most recent first, in place; hands the same list back.
    static QList<MediaEntity> &sortByDateDesc(QList<MediaEntity> &list);
    // One group per local day, days newest first, media newest first within a day.
    static QList<MediaGroupModel> groupMediaByDate(const QList<MediaEntity> &list);
    // The media in group order: the order in which every media list holds them.
    static QList<MediaEntity> sortMediaList(const QList<MediaEntity> &list);
    // Puts `media` into a list already in group order where sortMediaList would, ahead of the
    // pictures of the same instant: one picture more without sorting thousands again.
    static void insertInOrder(QList<MediaEntity> &ordered, const MediaEntity &media);
    // The local calendar day a media is filed under.
    static QDate localDay(const MediaEntity &media);
    // The name a downloaded file gets: the media's name with the extension of its type.
    static QString downloadName(const MediaEntity &media);
};
