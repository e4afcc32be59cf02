#pragma once

#include "features/media/presentation/widgets/slideshow_thumbnail_frame.h"

class ProgressRing;

// A camera picture on its way, in the slideshow's strip: the pending tile of the media list, a
// rounded grey square with a turning ring.
class SlideshowPendingThumbnailWidget final : public SlideshowThumbnailFrame
{
    Q_OBJECT
public:
    static inline const QString accessibleText = QStringLiteral("Photo en cours de réception");

    SlideshowPendingThumbnailWidget(bool isCurrent, int side, QWidget *parent = nullptr);

protected:
    void placeContent(const QRect &content) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ProgressRing *m_ring;
};
