/*
 * Orders media newest first through small index records: datedByNewest sorts by instant and, for
 * grouping, by local day, and callers rebuild entity lists from the indices. groupMediaByDate
 * opens a group each time the day changes in that order, sortMediaList flattens the groups, and
 * insertInOrder places one media by binary search with the same comparison.
 */
#include "features/media/domain/utils/media_utils.h"

#include "features/media/domain/media_constants.h"

#include <algorithm>

namespace {

// A media's place in the order, so that the sort moves small records, not entities.
struct Dated
{
    qint64 instant;
    QDate day;
    qsizetype index;
};

bool newerInGroupOrder(qint64 instant, const QDate &day, qint64 otherInstant, const QDate &otherDay)
{
    // Later day first, then later instant within a day; when days are left empty (withDays false)
    // they compare equal and only instants count.
    return day != otherDay ? day > otherDay : instant > otherInstant;
}

QList<Dated> datedByNewest(const QList<MediaEntity> &list, bool withDays)
{
    QList<Dated> dated;
    dated.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        dated.append(Dated{list[i].instant(), withDays ? list[i].localDay() : QDate(), i});
    }
    // stable_sort keeps media of equal instant and day in their input order, so sorting again does
    // not shuffle them.
    std::stable_sort(dated.begin(), dated.end(), [](const Dated &a, const Dated &b) {
        return newerInGroupOrder(a.instant, a.day, b.instant, b.day);
    });
    return dated;
}

} // namespace

QList<MediaEntity> &MediaUtils::sortByDateDesc(QList<MediaEntity> &list)
{
    QList<MediaEntity> ordered;
    ordered.reserve(list.size());
    for (const Dated &entry : datedByNewest(list, false))
        ordered.append(list[entry.index]);
    list = std::move(ordered);
    return list;
}

QDate MediaUtils::localDay(const MediaEntity &media)
{
    return media.localDay();
}

QList<MediaGroupModel> MediaUtils::groupMediaByDate(const QList<MediaEntity> &list)
{
    QList<MediaGroupModel> groups;
    for (const Dated &entry : datedByNewest(list, true)) {
        // Entries arrive day by day, so a new group starts only where the day differs from the
        // last group's.
        if (groups.isEmpty() || groups.last().date.date() != entry.day) {
            // startOfDay: on a day whose midnight is skipped by a clock change the day starts at 01:00.
            groups.append(MediaGroupModel{entry.day.startOfDay(Qt::LocalTime), {}});
        }
        groups.last().medias.append(list[entry.index]);
    }
    return groups;
}

QList<MediaEntity> MediaUtils::sortMediaList(const QList<MediaEntity> &list)
{
    QList<MediaEntity> ordered;
    ordered.reserve(list.size());
    for (const MediaGroupModel &group : groupMediaByDate(list))
        ordered += group.medias;
    return ordered;
}

void MediaUtils::insertInOrder(QList<MediaEntity> &ordered, const MediaEntity &media)
{
    const auto place = std::lower_bound(ordered.cbegin(), ordered.cend(), media,
                                        [](const MediaEntity &entry, const MediaEntity &inserted) {
                                            return newerInGroupOrder(entry.instant(), entry.localDay(),
                                                                     inserted.instant(), inserted.localDay());
                                        });
    ordered.insert(place - ordered.cbegin(), media);
}

QString MediaUtils::downloadName(const MediaEntity &media)
{
    const QString suffix = QLatin1Char('.') + MediaConstants::getExtensionFromMimeType(media.mimeType());
    // Example: name "IMG_0012" with "image/jpeg" gives "IMG_0012.jpg"; a name already ending in
    // ".jpg" is kept, but endsWith is case-sensitive, so ".JPG" still gets ".jpg" added.
    return media.name().endsWith(suffix) ? media.name() : media.name() + suffix;
}
