/*
 * Works out slideshow indices from counts and lists alone, with no state of its own: an index
 * counts the pending items first and then the media. Each after-function returns the item to move
 * to, or none either to stay put or, after a deletion, because nothing is left.
 */
#include "features/media/domain/utils/slideshow_positions.h"

#include <QSet>

#include <algorithm>

namespace {

int positionOf(const QList<MediaEntity> &medias, const QString &id)
{
    const auto found = std::find_if(medias.cbegin(), medias.cend(),
                                    [&](const MediaEntity &media) { return media.id() == id; });
    return found == medias.cend() ? -1 : int(found - medias.cbegin());
}

} // namespace

int SlideshowPositions::itemCount(int pendingCount, int mediaCount)
{
    // Negative counts count as zero.
    return std::max(0, pendingCount) + std::max(0, mediaCount);
}

std::optional<int> SlideshowPositions::mediaIndexAt(int index, int pendingCount, int mediaCount)
{
    if (index < pendingCount || mediaCount <= 0)
        return std::nullopt;
    // Example: pendingCount 2, mediaCount 5 and index 9 give 7, clamped to 4.
    return std::clamp(index - pendingCount, 0, mediaCount - 1);
}

int SlideshowPositions::stepped(int index, int step, int itemCount)
{
    return itemCount <= 0 ? 0 : std::clamp(index + step, 0, itemCount - 1);
}

std::optional<int> SlideshowPositions::afterUpload(int current, int pendingCount,
                                                   const QList<MediaEntity> &updated, const QString &newId)
{
    const int position = positionOf(updated, newId);
    // Example: 3 pending and the new media at list position 4 give item 7 when current is 5;
    // current 1, a pending picture, gives none.
    if (position < 0 || current < pendingCount)
        return std::nullopt;
    return pendingCount + position;
}

std::optional<int> SlideshowPositions::afterDeletion(int current, int pendingCount, int deletedIndex,
                                                     int newMediaCount)
{
    const int count = itemCount(pendingCount, newMediaCount);
    if (count == 0)
        return std::nullopt;
    const int deleted = pendingCount + deletedIndex;
    int next = current;
    // Example: with 2 pending, current 5 and deletedIndex 1 (item 3), the result is 4, the same
    // media. Deleting the current item keeps the index so the next media slides in, stepping back
    // only when it was the last.
    if (deleted < current)
        next = current - 1;
    else if (deleted == current && current >= count)
        next = std::max(0, current - 1);
    return next;
}

std::optional<int> SlideshowPositions::afterOwnDeletion(int current, int pendingCount, int newMediaCount)
{
    const int count = itemCount(pendingCount, newMediaCount);
    if (count == 0)
        return std::nullopt;
    return std::clamp(current, 0, count - 1);
}

std::optional<int> SlideshowPositions::afterListChange(int current, int pendingBefore,
                                                       const QList<MediaEntity> &before, int pendingAfter,
                                                       const QList<MediaEntity> &after)
{
    // Any new pending picture sends the slideshow to item 0, the first camera picture.
    if (pendingAfter > pendingBefore)
        return 0;
    const bool onMedia = current >= pendingBefore;
    if (after.size() > before.size() && onMedia) {
        QSet<QString> known;
        known.reserve(before.size());
        for (const MediaEntity &media : before)
            known.insert(media.id());
        // The first id missing from the old list wins; its item is pendingAfter plus its list
        // position.
        for (int i = 0; i < after.size(); ++i) {
            if (!known.contains(after[i].id()))
                return pendingAfter + i;
        }
    }
    if (pendingAfter < pendingBefore && onMedia)
        return std::max(0, current - (pendingBefore - pendingAfter));
    return std::nullopt;
}
