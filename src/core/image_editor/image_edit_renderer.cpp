/*
 * Draws an edited picture in two stages: renderBase samples the source through the geometry's
 * transform, first reducing it with an averaging filter when the transform would shrink it below
 * half, and drawLayer then paints each layer through the same geometry. Text layers go to
 * ImageTextLayout, pixelation and blur replace what lies under the figure's outline with a treated
 * copy of the target at that point, eraser elements draw nothing, and every other mode is stroked
 * or filled as a figure. render chains both stages at the size the cropped frame takes in its box,
 * applying the layers in list order so later effects see the earlier layers.
 */
#include "core/image_editor/image_edit_renderer.h"

#include "core/image_editor/image_text_layout.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Below this many output pixels per source pixel, bilinear sampling skips source pixels and
// aliases: the source is first reduced with an averaging filter, and the transform adjusted.
constexpr double directSamplingLimit = 0.5;

// Pixel blocks and blur radius follow the figure's width, in picture units, with a floor so
// that the thinnest width still hides what lies under it.
double effectStrength(const ImagePaintElement &element)
{
    // In picture units: a blur of width 3 gives max(6, 8) = 8, a pixelation of width 10 gives 40.
    if (element.mode == ImagePaintMode::blur)
        return std::max(2 * element.width, 8.0);
    return std::max(4 * element.width, 16.0);
}

// A sliding sum per channel over a window of 2 × radius + 1 pixels; each output is the sum divided
// by the window. `stride` is the step between pixels, 1 along a row and a whole line down a
// column, so one routine does both directions.
void boxBlurLine(const QRgb *in, QRgb *out, int count, int stride, int radius)
{
    const int window = 2 * radius + 1;
    int sums[4] = {0, 0, 0, 0};
    const auto channel = [](QRgb pixel, int index) {
        switch (index) {
        case 0:
            return qAlpha(pixel);
        case 1:
            return qRed(pixel);
        case 2:
            return qGreen(pixel);
        default:
            return qBlue(pixel);
        }
    };
    // Reads outside the line repeat its end pixel, so the edges are averaged with themselves
    // rather than with black.
    const auto at = [&](int index) { return in[std::clamp(index, 0, count - 1) * stride]; };
    // Primes the sums with the window centred on the first pixel, indexes below zero clamped to
    // it.
    for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 4; ++c)
            sums[c] += channel(at(i), c);
    for (int i = 0; i < count; ++i) {
        // The sums are kept as alpha, red, green, blue but qRgba takes red, green, blue, alpha,
        // hence the order of indexes.
        out[i * stride] = qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
        // Dropping the pixel that leaves the window and adding the one that enters keeps each
        // step's cost independent of the radius.
        const QRgb leaving = at(i - radius);
        const QRgb entering = at(i + radius + 1);
        for (int c = 0; c < 4; ++c)
            sums[c] += channel(entering, c) - channel(leaving, c);
    }
}

// Three box passes each way: close to a Gaussian of that radius.
QImage blurred(QImage image, int radius)
{
    // Premultiplied 32-bit pixels can be read as QRgb through the scan lines, and averaging
    // premultiplied channels keeps transparent pixels from tinting their neighbours.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    QImage scratch(image.size(), image.format());
    const int width = image.width();
    const int height = image.height();
    // Pixels per line, which can exceed the width; the column pass steps by it.
    const int stride = int(image.bytesPerLine() / sizeof(QRgb));
    // Each pass blurs rows from the image into the scratch image and then columns back into the
    // image, so the result is in `image` after every pass.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxBlurLine(reinterpret_cast<const QRgb *>(image.constScanLine(y)),
                        reinterpret_cast<QRgb *>(scratch.scanLine(y)), width, 1, radius);
        for (int x = 0; x < width; ++x)
            boxBlurLine(reinterpret_cast<const QRgb *>(scratch.constBits()) + x,
                        reinterpret_cast<QRgb *>(image.bits()) + x, height, stride, radius);
    }
    return image;
}

QImage pixelated(const QImage &image, double block)
{
    // One coarse pixel per block, rounded up and at least one: 100 by 30 with blocks of 16 gives 7
    // by 2.
    const QSize coarse(std::max(1, int(std::ceil(image.width() / block))),
                       std::max(1, int(std::ceil(image.height() / block))));
    // Averaging down then enlarging without smoothing turns each coarse pixel into a flat block.
    return image.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Pixelation and blur: what lies under the figure's area is replaced by its treated copy.
void applyEffect(QImage &target, const ImageEditGeometry &geometry, const ImagePaintElement &element)
{
    // The figure's outline is made in source pixels and mapped into the output where the effect is
    // drawn.
    const QPainterPath area = geometry.sourceToOutput().map(element.outline(geometry.sourceSize()));
    // Converted to output pixels, with a floor of 2 so a tiny output still shows the effect.
    const double strength = std::max(2.0, geometry.unitsOnOutput(effectStrength(element)));
    // A blur reaches out by its radius, so the copy is widened by it and pixels inside the
    // outline's edge are averaged with their real surroundings; pixelation needs no widening.
    const int margin = element.mode == ImagePaintMode::blur ? int(std::ceil(strength)) : 0;
    const QRect bounds = area.boundingRect()
                             .toAlignedRect()
                             .adjusted(-margin, -margin, margin, margin)
                             .intersected(target.rect());
    if (bounds.isEmpty())
        return;
    // The treated copy is made from the target as it is now, so the effect works on the layers
    // already drawn beneath it.
    const QImage under = target.copy(bounds);
    const QImage treated = element.mode == ImagePaintMode::blur ? blurred(under, int(std::lround(strength)))
                                                                : pixelated(under, strength);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(element.opacity);
    // Only the outline's area is replaced, with antialiased edges and the element's opacity; the
    // rest of the copied rectangle is left as it was.
    painter.setClipPath(area);
    painter.drawImage(bounds.topLeft(), treated);
}

QPolygonF arrowHead(QPointF from, QPointF tip, double length)
{
    // The line runs from the tip back towards the start; turning two copies of it 28 degrees
    // either way gives the head's two back corners.
    const QLineF shaft(tip, from);
    QLineF left = shaft;
    left.setLength(length);
    left.setAngle(shaft.angle() + 28);
    QLineF right = shaft;
    right.setLength(length);
    right.setAngle(shaft.angle() - 28);
    return QPolygonF({tip, left.p2(), right.p2()});
}

void drawFigure(QImage &target, const ImageEditGeometry &geometry, const ImagePaintElement &element)
{
    const QSizeF source = geometry.sourceSize();
    // The painter draws in source pixels through the transform, so the width is given in source
    // pixels.
    const double width = element.width * ImageEditGeometry::unitLength(source);
    const QPainterPath outline = element.outline(source);
    // Nothing is drawn for an element without an outline.
    if (outline.isEmpty())
        return;
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(geometry.sourceToOutput());
    painter.setOpacity(element.opacity);
    QPen pen(element.colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Flat caps keep each dash at its own length instead of growing round ends into the gaps.
    if (element.mode == ImagePaintMode::dashLine) {
        pen.setStyle(Qt::DashLine);
        pen.setCapStyle(Qt::FlatCap);
    }
    painter.setPen(pen);
    painter.setBrush(element.fill ? QBrush(element.colour) : QBrush(Qt::NoBrush));
    // The shaft runs from the first to the last point of the outline; an arrow with fewer than two
    // points falls through and is drawn as a plain path.
    if (element.mode == ImagePaintMode::arrow && element.points.size() >= 2) {
        const QPointF from = outline.elementAt(0);
        const QPointF tip = outline.elementAt(outline.elementCount() - 1);
        // The head is at least four line widths and twelve picture units long.
        const double head = std::max(4 * width, 12 * ImageEditGeometry::unitLength(source));
        QLineF shaft(from, tip);
        // The shaft stops inside the head, so its round end does not show past the point.
        shaft.setLength(std::max(0.0, shaft.length() - head / 2));
        painter.drawLine(shaft);
        // A solid pen for the head, so a dashed arrow still gets a solid outlined point.
        painter.setPen(QPen(element.colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(element.colour);
        painter.drawPolygon(arrowHead(from, tip, head));
        return;
    }
    // A filled free-style stroke is closed so the outline meets the fill.
    if (element.fill && element.mode == ImagePaintMode::freeStyle) {
        QPainterPath closed = outline;
        closed.closeSubpath();
        painter.drawPath(closed);
        return;
    }
    painter.drawPath(outline);
}

} // namespace

QImage ImageEditRenderer::render(const QImage &source, const ImageEditState &state, QSize box)
{
    // The output is exactly the fitted size, so the geometry built from it frames the base and the
    // layers alike.
    const QSize size = ImageEditGeometry::fittedSize(source.size(), state.cropRotate, box, true);
    QImage output = renderBase(source, state.cropRotate, size);
    if (output.isNull())
        return output;
    const ImageEditGeometry geometry(source.size(), state.cropRotate, size);
    for (const ImageLayer &layer : state.layers)
        drawLayer(output, geometry, layer);
    return output;
}

QImage ImageEditRenderer::renderBase(const QImage &source, const ImageCropRotateState &state,
                                     QSize outputSize)
{
    if (source.isNull() || outputSize.isEmpty())
        return {};
    QImage output(outputSize, QImage::Format_ARGB32_Premultiplied);
    // Output pixels that the transformed picture does not reach stay transparent.
    output.fill(Qt::transparent);
    const ImageEditGeometry geometry(source.size(), state, outputSize);
    QTransform transform = geometry.sourceToOutput();
    QImage sampled = source;
    // E.g. a 4000-wide source at scale 0.2 is first reduced to 800 wide; the prefixed scale of 5
    // maps the reduced image's pixels back to source pixels, so it lands exactly where the full
    // source would.
    if (geometry.scale() < directSamplingLimit) {
        const QSize reduced(std::max(1, int(std::lround(source.width() * geometry.scale()))),
                            std::max(1, int(std::lround(source.height() * geometry.scale()))));
        sampled = source.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        transform = QTransform::fromScale(double(source.width()) / reduced.width(),
                                          double(source.height()) / reduced.height()) *
                    transform;
    }
    QPainter painter(&output);
    // Smooth pixmap transform gives bilinear sampling, which the reduction above keeps within
    // twofold.
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.setTransform(transform);
    painter.drawImage(QPointF(0, 0), sampled);
    return output;
}

void ImageEditRenderer::drawLayer(QImage &target, const ImageEditGeometry &geometry, const ImageLayer &layer)
{
    // A text is laid out and painted through the same geometry as the figures.
    if (const auto *text = std::get_if<ImageTextLayer>(&layer)) {
        QPainter painter(&target);
        ImageTextLayout(*text, geometry).paint(painter);
        return;
    }
    const auto &element = std::get<ImagePaintElement>(layer);
    // Eraser elements draw nothing here.
    if (element.mode == ImagePaintMode::pixelate || element.mode == ImagePaintMode::blur)
        applyEffect(target, geometry, element);
    else if (element.mode != ImagePaintMode::eraser)
        drawFigure(target, geometry, element);
}
