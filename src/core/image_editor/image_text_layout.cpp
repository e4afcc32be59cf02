/*
 * Lays a text layer out once for a given geometry. The letters are measured in a bold 100-pixel
 * font, and the text rect and padded box are centred on the origin. One transform then scales,
 * turns and places them on the output. outline, centre, lineHeight and paint all read that
 * transform.
 */
#include "core/image_editor/image_text_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <cmath>

namespace {

// Letters are laid out at this pixel size and scaled by the transform, whatever the output.
constexpr int referencePixelSize = 100;
// Thirty reference units, so the padding grows and shrinks with the text.
constexpr double padding = 0.3 * referencePixelSize;

QColor readableOn(const QColor &background)
{
    // White (lightness 1) gets black letters; pure red (0.5) gets white.
    return background.lightnessF() > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

ImageTextLayout::ImageTextLayout(const ImageTextLayer &layer, const ImageEditGeometry &geometry)
    : m_layer(layer)
{
    m_font.setPixelSize(referencePixelSize);
    m_font.setBold(true);
    const QFontMetricsF metrics(m_font);
    // An empty text keeps the size of one letter, so that it can still be seen and grasped.
    const QStringList lines =
        layer.text.isEmpty() ? QStringList{QStringLiteral("M")} : layer.text.split(u'\n');
    double width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // The widest line sets the width, and each line adds one line spacing to the height.
    const double height = metrics.lineSpacing() * lines.size();
    m_textRect = QRectF(-width / 2, -height / 2, width, height);
    // Padding on each side horizontally, half of it above and below.
    m_box = m_textRect.adjusted(-padding, -padding / 2, padding, padding / 2);

    m_angle = geometry.angleOnOutput(layer.rotation);
    // Picture units of fontSize × scale converted to output pixels and divided by the reference
    // size; 24 units at scale 1, one pixel per unit, gives 0.24.
    const double size = geometry.unitsOnOutput(layer.fontSize * layer.scale) / referencePixelSize;
    const QPointF centre = geometry.toOutput(layer.centre);
    // QTransform products apply left to right: scale first, then turn, then move to the centre.
    m_toOutput = QTransform::fromScale(size, size) * QTransform().rotateRadians(m_angle) *
                 QTransform::fromTranslate(centre.x(), centre.y());
}

double ImageTextLayout::lineHeight() const
{
    // The determinant of scale and rotation is size², so its root gives the scale factor.
    return QFontMetricsF(m_font).lineSpacing() * std::sqrt(std::abs(m_toOutput.determinant()));
}

void ImageTextLayout::paint(QPainter &painter) const
{
    // An empty text paints nothing, though its outline keeps one letter's size.
    if (m_layer.text.isEmpty())
        return;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Combined with the painter's own transform, so a caller's transform still applies.
    painter.setTransform(m_toOutput, true);
    QColor ink = m_layer.colour;
    if (m_layer.background != ImageTextBackground::none) {
        const QColor box =
            m_layer.background == ImageTextBackground::filled ? m_layer.colour : QColor(0, 0, 0, 140);
        if (m_layer.background == ImageTextBackground::filled)
            ink = readableOn(m_layer.colour);
        painter.setPen(Qt::NoPen);
        painter.setBrush(box);
        painter.drawRoundedRect(m_box, padding, padding);
    }
    painter.setFont(m_font);
    painter.setPen(ink);
    // Centred vertically as well as placed by the layer's horizontal alignment.
    painter.drawText(m_textRect, int(m_layer.alignment | Qt::AlignVCenter), m_layer.text);
    painter.restore();
}
