/*
 * Fits the edited picture into the widget and paints it, keeping two cached images: m_base, the
 * source cropped and turned at the current pixel size, and m_composed, that base with every layer
 * not hidden drawn over it. Each setter returns early on an equal value, otherwise calls
 * invalidate, which always drops m_composed but drops m_base only when the source, the crop state
 * or the picture's size may have changed. The caches are rebuilt lazily while painting, from a
 * halved copy of the source chosen by levelFor. Widget points reach the picture through
 * geometry(), built from the shown crop state and pictureRect.
 */
#include "core/image_editor/image_edit_canvas.h"

#include "core/image_editor/image_edit_renderer.h"
#include "core/image_editor/image_editor_style.h"

#include <QPainter>

ImageEditCanvas::ImageEditCanvas(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent fills the whole widget with the background before drawing, so Qt need not erase
    // it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ImageEditCanvas::setSource(const QImage &source)
{
    if (source == m_source)
        return;
    m_source = source;
    // The halved copies start over from the full source at index 0; levelFor appends smaller ones
    // only when they are needed.
    m_levels = {source};
    invalidate(true);
}

void ImageEditCanvas::setState(const ImageEditState &state)
{
    if (state == m_state)
        return;
    // Only a change of the crop state redraws the base picture; a change to the layers alone
    // reuses it and only recomposes.
    const bool geometryChanged = state.cropRotate != m_state.cropRotate;
    m_state = state;
    invalidate(geometryChanged);
}

void ImageEditCanvas::setShowsWholeFrame(bool whole)
{
    if (whole == m_wholeFrame)
        return;
    m_wholeFrame = whole;
    invalidate(true);
}

void ImageEditCanvas::setPendingLayer(const std::optional<ImageLayer> &layer)
{
    if (layer == m_pending)
        return;
    m_pending = layer;
    // The pending layer is drawn onto a copy at each paint, so neither cache is dropped and the
    // picture's place cannot move: a repaint is enough.
    update();
}

void ImageEditCanvas::setHiddenLayers(const QSet<int> &indexes)
{
    if (indexes == m_hidden)
        return;
    m_hidden = indexes;
    // Hiding layers changes only what is drawn over the picture, so the base is kept.
    invalidate(false);
}

void ImageEditCanvas::setMargins(const QMargins &margins)
{
    if (margins == m_margins)
        return;
    m_margins = margins;
    invalidate(true);
}

ImageCropRotateState ImageEditCanvas::shownCropRotate() const
{
    // In whole-frame mode the crop is left out of what is drawn, while m_state keeps it for the
    // overlays that draw the crop frame.
    return m_wholeFrame ? m_state.cropRotate.uncropped() : m_state.cropRotate;
}

QRectF ImageEditCanvas::pictureRect() const
{
    const QRect room = rect().marginsRemoved(m_margins);
    if (m_source.isNull() || room.isEmpty())
        return {};
    // With enlargement allowed the picture grows to fill the room even past its own pixels; the
    // integer halving puts an odd leftover pixel on the right or bottom, e.g. room 200 wide and
    // picture 151 gives 24 on the left.
    const QSize size = ImageEditGeometry::fittedSize(m_source.size(), shownCropRotate(), room.size(), true);
    return QRectF(room.x() + (room.width() - size.width()) / 2,
                  room.y() + (room.height() - size.height()) / 2, size.width(), size.height());
}

ImageEditGeometry ImageEditCanvas::geometry() const
{
    // Logical pixels measured from the picture's corner; composed builds its own geometry at
    // device pixels for drawing.
    return ImageEditGeometry(m_source.size(), shownCropRotate(), pictureRect().size());
}

QPointF ImageEditCanvas::toNormalised(QPointF point) const
{
    return geometry().toNormalised(point - pictureRect().topLeft());
}

QPointF ImageEditCanvas::toWidget(QPointF normalised) const
{
    return geometry().toOutput(normalised) + pictureRect().topLeft();
}

// pictureRect is read after the new state is stored, so the signal reports the new place; it fires
// on every base change and otherwise only if the rectangle really moved.
void ImageEditCanvas::invalidate(bool base)
{
    if (base)
        m_base = QImage();
    m_composed = QImage();
    update();
    const QRectF picture = pictureRect();
    if (base || picture != m_lastPictureRect) {
        m_lastPictureRect = picture;
        Q_EMIT pictureRectChanged();
    }
}

const QImage &ImageEditCanvas::levelFor(QSize pixels)
{
    // The scale is that of the full source; each halving doubles it for the next level. A
    // 4000-wide source shown 900 wide starts at 0.225, then 0.45, then 0.9, so the 1000-wide level
    // is used.
    double scale = ImageEditGeometry(m_source.size(), shownCropRotate(), pixels).scale();
    qsizetype level = 0;
    while (scale < 0.5 && m_levels.at(level).width() > 1 && m_levels.at(level).height() > 1) {
        scale *= 2;
        // Levels are kept once made, so later paints at the same size reuse them until setSource
        // resets the list.
        if (++level == m_levels.size()) {
            const QImage &larger = m_levels.last();
            m_levels.append(
                larger.scaled(larger.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    return m_levels.at(level);
}

QImage ImageEditCanvas::composed(QSize pixels)
{
    const QImage &source = levelFor(pixels);
    // Layers are drawn through the chosen level's geometry at device pixels; their placement is in
    // fractions and picture units, so the framing does not depend on the level picked.
    const ImageEditGeometry geometry(source.size(), shownCropRotate(), pixels);
    // A null cache left by invalidate has a size that differs from any non-empty `pixels`, so this
    // also catches invalidation and a change of device pixel ratio.
    if (m_base.size() != pixels)
        m_base = ImageEditRenderer::renderBase(source, shownCropRotate(), pixels);
    if (m_composed.size() != pixels) {
        m_composed = m_base;
        for (qsizetype i = 0; i < m_state.layers.size(); ++i) {
            if (!m_hidden.contains(int(i)))
                ImageEditRenderer::drawLayer(m_composed, geometry, m_state.layers.at(i));
        }
    }
    if (!m_pending)
        return m_composed;
    // Drawing the pending layer on a copy keeps m_composed reusable for the next update of the
    // same stroke.
    QImage withPending = m_composed;
    ImageEditRenderer::drawLayer(withPending, geometry, *m_pending);
    return withPending;
}

void ImageEditCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ImageEditorStyle::background());
    const QRectF picture = pictureRect();
    if (picture.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Rendered in device pixels so it stays sharp, e.g. a 300 by 200 picture at ratio 2 gives 600
    // by 400; setting the ratio on the image makes drawImage place it at its logical size.
    const QSize pixels = (picture.size() * ratio).toSize();
    QImage shown = composed(pixels);
    shown.setDevicePixelRatio(ratio);
    painter.drawImage(picture.topLeft(), shown);
}

void ImageEditCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The room changed, so the base is redrawn at the new size and overlays are told.
    invalidate(true);
}
