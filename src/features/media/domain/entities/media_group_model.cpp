/*
 * Gives diagnostic text with the group's ISO date and only the number of its media.
 */
#include "features/media/domain/entities/media_group_model.h"

QString MediaGroupModel::toString() const
{
    return QStringLiteral("MediaGroupModel(date: %1, medias: %2)")
        .arg(date.toString(Qt::ISODate))
        .arg(medias.size());
}
