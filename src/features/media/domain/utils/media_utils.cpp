#include "features/media/domain/utils/media_utils.h"

#include "features/media/domain/media_constants.h"

#include <algorithm>
#include <map>

namespace {
bool newerFirst(const MediaEntity &a, const MediaEntity &b)
{
    return a.lastModifiedDate().toMSecsSinceEpoch() > b.lastModifiedDate().toMSecsSinceEpoch();
}
} // namespace

QList<MediaEntity> &MediaUtils::sortByDateDesc(QList<MediaEntity> &list)
{
    std::stable_sort(list.begin(), list.end(), newerFirst);
    return list;
}

QDate MediaUtils::localDay(const MediaEntity &media)
{
    return media.lastModifiedDate().toLocalTime().date();
}

QList<MediaGroupModel> MediaUtils::groupMediaByDate(const QList<MediaEntity> &list)
{
    std::map<QDate, QList<MediaEntity>, std::greater<>> byDay;
    for (const MediaEntity &media : list)
        byDay[localDay(media)].append(media);

    QList<MediaGroupModel> groups;
    groups.reserve(qsizetype(byDay.size()));
    for (auto &[day, medias] : byDay) {
        // startOfDay: on a day whose midnight is skipped by a clock change the day starts at 01:00.
        groups.append(MediaGroupModel{day.startOfDay(Qt::LocalTime), sortByDateDesc(medias)});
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

QString MediaUtils::downloadName(const MediaEntity &media)
{
    const QString suffix = QLatin1Char('.') + MediaConstants::getExtensionFromMimeType(media.mimeType());
    return media.name().endsWith(suffix) ? media.name() : media.name() + suffix;
}
