#pragma once

#include "core/image_editor/image_edit_geometry.h"
#include "core/image_editor/image_edit_state.h"

#include <QImage>
#include <QMargins>
#include <QSet>
#include <QWidget>

#include <optional>

// The picture as edited so far, fitted into the widget on black. It renders the working picture
// with ImageEditRenderer, keeping the picture alone between layer changes and the picture with
// its layers between gestures, so that a stroke being drawn only costs its own drawing.
class ImageEditCanvas final : public QWidget
{
    Q_OBJECT
public:
    explicit ImageEditCanvas(QWidget *parent = nullptr);

    void setSource(const QImage &source);
    const QImage &source() const { return m_source; }
    void setState(const ImageEditState &state);
    const ImageEditState &state() const { return m_state; }
    // The crop screen shows the whole frame, its crop drawn over it, rather than the crop alone.
    void setShowsWholeFrame(bool whole);
    // A layer being drawn, over the others.
    void setPendingLayer(const std::optional<ImageLayer> &layer);
    // Layers left out, by index: what the eraser is about to remove.
    void setHiddenLayers(const QSet<int> &indexes);
    // The room kept free round the picture.
    void setMargins(const QMargins &margins);

    // Where the picture is in the widget.
    QRectF pictureRect() const;
    // From the source to the picture as shown, in the widget's logical pixels from the picture's
    // top-left corner.
    ImageEditGeometry geometry() const;
    // A point of the widget as fractions of the source's sides, and back.
    QPointF toNormalised(QPointF point) const;
    QPointF toWidget(QPointF normalised) const;

Q_SIGNALS:
    // The picture moved or changed shape in the widget: overlays follow.
    void pictureRectChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageCropRotateState shownCropRotate() const;
    void invalidate(bool base);
    QImage composed(QSize pixels);
    // The source halved as often as the shown size allows, so that a frame never reduces a
    // picture more than twofold while it renders.
    const QImage &levelFor(QSize pixels);

    QImage m_source;
    QList<QImage> m_levels;
    ImageEditState m_state;
    bool m_wholeFrame = false;
    std::optional<ImageLayer> m_pending;
    QSet<int> m_hidden;
    QMargins m_margins{16, 16, 16, 16};
    QRectF m_lastPictureRect;

    QImage m_base;
    QImage m_composed;
};
