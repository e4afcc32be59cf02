/*
 * Wraps a dragged picture: in-window drops read the entity back through from(), while the format's
 * data holds only its UTF-8 id.
 */
#include "features/media/presentation/widgets/media_mime_data.h"

const QString MediaMimeData::format = QStringLiteral("application/x-veltaro-media");

MediaMimeData::MediaMimeData(MediaEntity media)
    : m_media(std::move(media))
{
    setData(format, m_media.id().toUtf8());
}

const MediaMimeData *MediaMimeData::from(const QMimeData *data)
{
    return qobject_cast<const MediaMimeData *>(data);
}
