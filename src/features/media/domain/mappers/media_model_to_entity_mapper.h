#pragma once

#include "features/api_server/domain/models/media_model.h"
#include "features/media/domain/entities/media_entity.h"

// The server's media record as a media. An unreadable date becomes "now": the picture then
// shows under today instead of disappearing.
class MediaModelToEntityMapper
{
public:
    static MediaEntity map(const MediaModel &model);
};
