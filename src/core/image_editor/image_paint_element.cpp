/*
 * Turns a figure's stored fractions into geometry in source-picture pixels. outline builds a
 * closed box, an ellipse or an open polyline, and touches hit-tests a point against that outline,
 * widened by the figure's line width and by the caller's radius. toString and name give readable
 * text for a figure and for its tool.
 */
#include "core/image_editor/image_paint_element.h"

#include "core/image_editor/image_edit_geometry.h"

#include <QLineF>
#include <QPainterPathStroker>
#include <QStringList>
#include <QTransform>

namespace {

QPointF inPixels(QPointF point, QSizeF size)
{
    // Fractions times sides: (0.25, 0.5) on a 4000×3000 source is (1000, 1500).
    return {point.x() * size.width(), point.y() * size.height()};
}

// The ellipse inscribed in a box given by its corners, which may be turned.
QPainterPath ellipseIn(const QList<QPointF> &corners)
{
    // Corners 0→1 give the box's width and direction, 1→2 its height; the centre is the middle of
    // the diagonal 0→2.
    const QLineF across(corners.at(0), corners.at(1));
    const QLineF down(corners.at(1), corners.at(2));
    const QPointF centre = (corners.at(0) + corners.at(2)) / 2;
    QPainterPath ellipse;
    ellipse.addEllipse(QPointF(0, 0), across.length() / 2, down.length() / 2);
    QTransform place;
    place.translate(centre.x(), centre.y());
    // QLineF::angle counts degrees anticlockwise with y pointing up, so the negated angle turns
    // the ellipse the same way as the box's edge in y-down picture coordinates. An upright box
    // (0,0), (100,0), (100,50), (0,50) gives angle 0, radii 50 and 25, and centre (50,25).
    place.rotate(-across.angle());
    return place.map(ellipse);
}

} // namespace

QString ImagePaintElement::toString() const
{
    QStringList coordinates;
    for (const QPointF &point : points)
        coordinates.append(QStringLiteral("%1,%2").arg(point.x(), 0, 'f', 4).arg(point.y(), 0, 'f', 4));
    return QStringLiteral(
               "ImagePaintElement(mode: %1, points: [%2], colour: %3, width: %4, opacity: %5, fill: %6)")
        .arg(name(mode), coordinates.join(QStringLiteral(" ")), colour.name(QColor::HexArgb))
        .arg(width)
        .arg(opacity)
        .arg(fill ? QStringLiteral("true") : QStringLiteral("false"));
}

QPainterPath ImagePaintElement::outline(QSizeF sourceSize) const
{
    QList<QPointF> pixels;
    for (const QPointF &point : points)
        pixels.append(inPixels(point, sourceSize));
    QPainterPath path;
    if (pixels.isEmpty())
        return path;
    if (isBoxed(mode)) {
        // A box with fewer than four corners has no outline, and touches then reports no hit.
        if (pixels.size() < 4)
            return path;
        if (mode == ImagePaintMode::circle)
            return ellipseIn(pixels);
        path.addPolygon(QPolygonF(pixels.mid(0, 4)));
        path.closeSubpath();
        return path;
    }
    path.moveTo(pixels.first());
    for (qsizetype i = 1; i < pixels.size(); ++i)
        path.lineTo(pixels.at(i));
    // A lone point becomes a zero-length segment, so the path has a segment and not only a start
    // position.
    if (pixels.size() == 1)
        path.lineTo(pixels.first());
    return path;
}

bool ImagePaintElement::touches(QPointF point, double radius, QSizeF sourceSize) const
{
    const QPainterPath shape = outline(sourceSize);
    if (shape.isEmpty())
        return false;
    // Filled figures and the pixelate and blur boxes count their whole inside; other figures count
    // only their stroke.
    const bool area = fill || mode == ImagePaintMode::pixelate || mode == ImagePaintMode::blur;
    if (area && shape.contains(point))
        return true;
    QPainterPathStroker stroker;
    // The line width in picture units turned to pixels, plus the disc's radius on each side: width
    // 6 on a 4000×3000 source is 24 pixels, and radius 5 makes a 34-pixel band, 17 on each side of
    // the outline.
    stroker.setWidth(width * ImageEditGeometry::unitLength(sourceSize) + 2 * radius);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(shape).contains(point);
}

bool ImagePaintElement::isBoxed(ImagePaintMode mode)
{
    return mode == ImagePaintMode::rectangle || mode == ImagePaintMode::circle ||
           mode == ImagePaintMode::pixelate || mode == ImagePaintMode::blur;
}

QString ImagePaintElement::name(ImagePaintMode mode)
{
    switch (mode) {
    case ImagePaintMode::freeStyle:
        return QStringLiteral("freeStyle");
    case ImagePaintMode::arrow:
        return QStringLiteral("arrow");
    case ImagePaintMode::line:
        return QStringLiteral("line");
    case ImagePaintMode::rectangle:
        return QStringLiteral("rectangle");
    case ImagePaintMode::circle:
        return QStringLiteral("circle");
    case ImagePaintMode::dashLine:
        return QStringLiteral("dashLine");
    case ImagePaintMode::pixelate:
        return QStringLiteral("pixelate");
    case ImagePaintMode::blur:
        return QStringLiteral("blur");
    case ImagePaintMode::eraser:
        return QStringLiteral("eraser");
    case ImagePaintMode::polygon:
        return QStringLiteral("polygon");
    }
    // Reached only for a value outside the enumerators.
    return {};
}
