#pragma once

#include "features/external_source_capture/presentation/widgets/capture_area_overlay_painter.h"

#include <QImage>
#include <QWidget>

#include <optional>

// A picture in a framed box of fixed height, scaled to fit and centred, with the capture area
// drawn over it when one is given.
class CapturePreviewBox final : public QWidget
{
    Q_OBJECT
public:
    CapturePreviewBox(int height, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    // Repaints only when the area differs from the one drawn.
    void setOverlay(std::optional<CaptureAreaOverlayPainter> overlay);
    const std::optional<CaptureAreaOverlayPainter> &overlay() const { return m_overlay; }

    // Where the picture lies inside the box; the overlay shares this frame.
    QRect pictureFrame() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    std::optional<CaptureAreaOverlayPainter> m_overlay;
};
