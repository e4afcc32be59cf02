#pragma once

#include "features/media/domain/entities/media_entity.h"

#include <QList>
#include <QString>

#include <optional>

// Where the slideshow stands when its items change. Its items are the patient's pending camera
// pictures first (`pendingCount` of them, all alike) and then the media list in its order, so
// item i is pending below `pendingCount` and media i − `pendingCount` from there on.
class SlideshowPositions
{
public:
    static int itemCount(int pendingCount, int mediaCount);
    // The media list position of the item at `index`, clamped into the list; none for a pending
    // item or an empty list.
    static std::optional<int> mediaIndexAt(int index, int pendingCount, int mediaCount);
    // Left and right stop at the ends.
    static int stepped(int index, int step, int itemCount);

    // Another workstation added `newId`, now in `updated`: its item, when the user is looking at
    // a media. Someone watching a camera picture arrive is left where they are.
    static std::optional<int> afterUpload(int current, int pendingCount, const QList<MediaEntity> &updated,
                                          const QString &newId);

    // Another workstation deleted the media that was at `deletedIndex` of the list: the item to
    // show now, which stays the one the user was looking at when it is still there; none when
    // nothing is left to show.
    static std::optional<int> afterDeletion(int current, int pendingCount, int deletedIndex,
                                            int newMediaCount);

    // The slideshow deleted its current media and reloaded the list: the same place, kept within
    // the items; none when nothing is left to show.
    static std::optional<int> afterOwnDeletion(int current, int pendingCount, int newMediaCount);

    // The slideshow received another list: the item to go to, none to stay. A new camera
    // picture is shown first; a new media is shown when the user was looking at a media; when a
    // camera picture left the pending items (it has become a media), the media on screen stays.
    static std::optional<int> afterListChange(int current, int pendingBefore,
                                              const QList<MediaEntity> &before, int pendingAfter,
                                              const QList<MediaEntity> &after);
};
