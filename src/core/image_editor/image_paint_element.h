#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

// The tools of the drawing screen. The eraser removes the figures it touches and never becomes a
// figure itself; the polygon is offered disabled.
enum class ImagePaintMode
{
    freeStyle,
    arrow,
    line,
    rectangle,
    circle,
    dashLine,
    pixelate,
    blur,
    eraser,
    polygon,
};

// One figure drawn on the picture.
//
// Positions are fractions of the source picture's sides (upright, before any mirror, turn, tilt
// or crop) and lengths are picture units (a thousandth of the source's longer side), rather than
// fractions of the cropped picture shown when the figure was drawn: a later crop, turn or tilt
// then leaves the figure on the part of the picture it was drawn on, and the figure is the same
// on the screen-sized working picture and on the full picture that is saved.
struct ImagePaintElement
{
    ImagePaintMode mode = ImagePaintMode::freeStyle;
    // A stroke's points in order; a line's or an arrow's start and end; for the boxed figures
    // (rectangle, circle, pixelate, blur) the four corners of the box in order round it, as the
    // box was upright on the screen when it was drawn.
    QList<QPointF> points;
    QColor colour = Qt::white;
    double width = 6;
    double opacity = 1;
    bool fill = false;

    bool operator==(const ImagePaintElement &) const = default;
    QString toString() const;

    // The figure in the source picture's pixels: a stroke's centre line, or the outline of a box
    // or ellipse.
    QPainterPath outline(QSizeF sourceSize) const;
    // Whether a disc of `radius` source pixels at `point` touches the drawn figure.
    bool touches(QPointF point, double radius, QSizeF sourceSize) const;

    static bool isBoxed(ImagePaintMode mode);
    static QString name(ImagePaintMode mode);
};
