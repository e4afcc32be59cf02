/*
 * Builds one thumbnail of the slideshow strip. The frame base takes the current flag and the side,
 * and a PictureView child shows the rendition, cropped to cover with rounded corners, inside the
 * frame's content rectangle.
 */
#include "features/media/presentation/widgets/slideshow_thumbnail_widget.h"

#include "core/presentation/widgets/picture_view.h"

SlideshowThumbnailWidget::SlideshowThumbnailWidget(std::shared_ptr<PictureLoader> loader,
                                                   const MediaEntity &media, const QString &thumbnailUrl,
                                                   bool isCurrent, int side, QWidget *parent)
    : SlideshowThumbnailFrame(isCurrent, side, parent)
    , m_mediaId(media.id())
    , m_picture(new PictureView(std::move(loader), this))
{
    setObjectName(QStringLiteral("SlideshowThumbnailWidget"));
    setAccessibleName(media.name());
    setToolTip(media.name());
    // Mouse events go to this widget rather than to the picture child.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->setCornerRadius(cornerRadius);
    m_picture->setFit(PictureFit::Cover);
    m_picture->setUrl(thumbnailUrl);
    // Sizes the picture once at construction, since a new child has no geometry until it is
    // placed.
    placeContent(contentRect());
}

void SlideshowThumbnailWidget::placeContent(const QRect &content)
{
    m_picture->setGeometry(content);
}
