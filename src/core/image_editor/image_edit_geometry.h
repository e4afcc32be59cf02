#pragma once

#include "core/image_editor/image_crop_rotate_state.h"

#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QTransform>

// The one transform from a source picture to an output box for a crop and rotate state: the
// mirror, the quarter turns, the tilt with its enlargement, the crop and the scale into the box.
// The same state gives the same framing whatever the source's resolution, which is what makes
// the full-resolution save equal the preview.
class ImageEditGeometry
{
public:
    // Picture units: lengths of drawings and texts are counted in thousandths of the source's
    // longer side.
    static constexpr double unitsPerLongerSide = 1000;

    ImageEditGeometry(QSizeF sourceSize, const ImageCropRotateState &state, QSizeF outputSize);

    QSizeF sourceSize() const { return m_sourceSize; }
    QSizeF outputSize() const { return m_outputSize; }
    // Source pixels to output pixels.
    const QTransform &sourceToOutput() const { return m_sourceToOutput; }
    // Output pixels for one source pixel.
    double scale() const;
    bool isMirrored() const;

    // Fractions of the source's sides to output pixels, and back.
    QPointF toOutput(QPointF normalised) const;
    QPointF toNormalised(QPointF output) const;
    // The direction on the output of an angle measured on the source (radians, clockwise), and back.
    double angleOnOutput(double sourceAngle) const;
    double angleOnSource(double outputAngle) const;
    // Picture units to output pixels.
    double unitsOnOutput(double units) const;

    // Source pixels in one picture unit.
    static double unitLength(QSizeF sourceSize);
    // How much a picture tilted by `tilt` is enlarged to cover a frame of `frameSize`.
    static double coverScale(QSizeF frameSize, double tilt);
    // The cropped frame in source pixels.
    static QSizeF croppedSize(QSizeF sourceSize, const ImageCropRotateState &state);
    // The cropped frame's shape fitted into `box`; `enlarge` lets it grow beyond its own pixels.
    static QSize fittedSize(QSizeF sourceSize, const ImageCropRotateState &state, QSize box, bool enlarge);

private:
    QSizeF m_sourceSize;
    QSizeF m_outputSize;
    QTransform m_sourceToOutput;
};
