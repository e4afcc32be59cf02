#pragma once

#include "features/media/domain/entities/media_entity.h"

#include <QMimeData>

// A picture dragged out of the patient's list, for the drop zones of this window (the
// comparison tray). Other programs see only its format name.
class MediaMimeData final : public QMimeData
{
    Q_OBJECT
public:
    static const QString format;

    explicit MediaMimeData(MediaEntity media);

    const MediaEntity &media() const { return m_media; }
    // The picture a drop carries, or null for anything else.
    static const MediaMimeData *from(const QMimeData *data);

private:
    MediaEntity m_media;
};
