/*
 * Turns a server media record into an entity, falling back to the current time when its date
 * cannot be parsed.
 */
#include "features/media/domain/mappers/media_model_to_entity_mapper.h"

#include "core/utils/iso_date_time.h"

MediaEntity MediaModelToEntityMapper::map(const MediaModel &model)
{
    const QDateTime date = IsoDateTime::tryParse(model.mediaDate).value_or(QDateTime::currentDateTime());
    return MediaEntity(model.id, date, model.mimeType, model.size);
}
