#pragma once

#include "core/image_editor/image_edit_geometry.h"
#include "core/image_editor/image_text_layer.h"

#include <QFont>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

class QPainter;

// Where and how big a text layer is on an output: its letters are laid out once at a reference
// size and placed by one transform, so the text looks the same on the preview and on the saved
// picture.
class ImageTextLayout
{
public:
    ImageTextLayout(const ImageTextLayer &layer, const ImageEditGeometry &geometry);

    // The text's box (background included) on the output.
    QPolygonF outline() const { return m_toOutput.map(QPolygonF(m_box)); }
    QPointF centre() const { return m_toOutput.map(QPointF(0, 0)); }
    // The direction of the baseline on the output (radians, clockwise).
    double angle() const { return m_angle; }
    // Output pixels for the height of a line at scale 1.
    double lineHeight() const;

    void paint(QPainter &painter) const;

private:
    ImageTextLayer m_layer;
    QFont m_font;
    QRectF m_textRect;
    QRectF m_box;
    QTransform m_toOutput;
    double m_angle = 0;
};
