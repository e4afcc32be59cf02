#pragma once

#include "features/media/domain/entities/media_entity.h"
#include "features/media/presentation/widgets/slideshow_thumbnail_frame.h"

#include <memory>

class PictureLoader;
class PictureView;

// A media of the slideshow's strip: its thumbnail rendition, cropped to the square with rounded
// corners, asked for only once it is on screen.
class SlideshowThumbnailWidget final : public SlideshowThumbnailFrame
{
    Q_OBJECT
public:
    SlideshowThumbnailWidget(std::shared_ptr<PictureLoader> loader, const MediaEntity &media,
                             const QString &thumbnailUrl, bool isCurrent, int side,
                             QWidget *parent = nullptr);

    const QString &mediaId() const { return m_mediaId; }
    PictureView *picture() const { return m_picture; }

protected:
    void placeContent(const QRect &content) override;

private:
    QString m_mediaId;
    PictureView *m_picture;
};
