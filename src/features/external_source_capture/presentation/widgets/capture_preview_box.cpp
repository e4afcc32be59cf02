/*
 * Paints a rounded frame, the picture fitted inside it with a 4-pixel padding, and the overlay on
 * top. Picture and overlay both go through CaptureAreaOverlayPainter::rectFor within the same
 * frame, so they line up when the overlay was built with the picture's size.
 */
#include "features/external_source_capture/presentation/widgets/capture_preview_box.h"

#include "core/presentation/theme/app_theme_data.h"

#include <QPainter>

namespace {
constexpr int framePadding = 4;
constexpr qreal cornerRadius = 6;
} // namespace

CapturePreviewBox::CapturePreviewBox(int height, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CapturePreviewBox::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void CapturePreviewBox::setOverlay(std::optional<CaptureAreaOverlayPainter> overlay)
{
    // Adding or removing an overlay always repaints; replacing one repaints only when its area
    // differs.
    const bool changed = overlay.has_value() != m_overlay.has_value() ||
                         (overlay && m_overlay && overlay->shouldRepaint(*m_overlay));
    m_overlay = std::move(overlay);
    if (changed)
        update();
}

QRect CapturePreviewBox::pictureFrame() const
{
    return rect().adjusted(framePadding, framePadding, -framePadding, -framePadding);
}

void CapturePreviewBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppThemeData::borderColor(), 1));
    painter.setBrush(palette().color(QPalette::Base));
    // The half-pixel inset puts the 1-pixel border on pixel centres so it is not clipped at the
    // widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);

    const QRect frame = pictureFrame();
    if (!m_image.isNull()) {
        // The whole picture as an area: the overlay then lies on the very pixels it names.
        const QRectF target =
            CaptureAreaOverlayPainter::rectFor(CaptureAreaEntity(0, 0, 1, 1), m_image.size(), frame.size())
                .translated(frame.topLeft());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }
    if (m_overlay) {
        // rectFor works in frame coordinates, so the painter is moved to the frame's corner first.
        painter.translate(frame.topLeft());
        m_overlay->paint(painter, frame.size());
    }
}
