/*
 * Builds the one source-to-output transform as a product of four steps, applied left to right: the
 * mirror in source pixels, the quarter turns that land the picture in the frame, the tilt with its
 * cover enlargement about the frame's centre, then the crop's shift and the scale into the output.
 * The instance keeps both sizes and that transform and derives from it the scale, the mirroring,
 * and mappings of points, angles and picture units in both directions. The static helpers give the
 * cover factor and the cropped and fitted sizes that the canvas and the renderer use to choose an
 * output size before building a geometry.
 */
#include "core/image_editor/image_edit_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

QTransform mirrorOf(QSizeF source, bool flipped)
{
    // Maps x to width minus x, so the mirrored picture still spans 0 to the source's width.
    return flipped ? QTransform(-1, 0, 0, 1, source.width(), 0) : QTransform();
}

// Because the frame's sides are swapped on odd turns, moving the source's centre onto the frame's
// centre makes the turned picture fill the frame exactly: a 400 by 300 source turned once has its
// centre (200, 150) moved to (150, 200) in a 300 by 400 frame.
QTransform quarterTurnsOf(QSizeF source, QSizeF frame, int quarterTurns)
{
    // Counter-clockwise on the screen, where y runs downwards: a negative angle for QTransform.
    return QTransform::fromTranslate(-source.width() / 2, -source.height() / 2) *
           QTransform().rotate(-90.0 * quarterTurns) *
           QTransform::fromTranslate(frame.width() / 2, frame.height() / 2);
}

QTransform tiltOf(QSizeF frame, double tilt)
{
    const double cover = ImageEditGeometry::coverScale(frame, tilt);
    // Turning and enlarging both happen about the frame's centre, so the tilted picture stays
    // centred and still covers the frame's corners.
    return QTransform::fromTranslate(-frame.width() / 2, -frame.height() / 2) *
           QTransform().rotateRadians(tilt) * QTransform::fromScale(cover, cover) *
           QTransform::fromTranslate(frame.width() / 2, frame.height() / 2);
}

QTransform cropOf(QSizeF frame, const QRectF &crop, QSizeF output)
{
    // The crop is in fractions of the frame: its top-left goes to the origin and its size is
    // stretched to the output. A 1000 by 800 frame with crop (0.25, 0, 0.5, 1) and a 250 by 400
    // output shifts by -250 and scales by 0.5 both ways.
    const QSizeF cropped(crop.width() * frame.width(), crop.height() * frame.height());
    return QTransform::fromTranslate(-crop.x() * frame.width(), -crop.y() * frame.height()) *
           QTransform::fromScale(output.width() / cropped.width(), output.height() / cropped.height());
}

} // namespace

ImageEditGeometry::ImageEditGeometry(QSizeF sourceSize, const ImageCropRotateState &state, QSizeF outputSize)
    : m_sourceSize(sourceSize)
    , m_outputSize(outputSize)
{
    const QSizeF frame = state.frameSize(sourceSize);
    // With an empty source or output the transform stays the identity, while both sizes are still
    // kept.
    if (sourceSize.isEmpty() || outputSize.isEmpty())
        return;
    m_sourceToOutput = mirrorOf(sourceSize, state.flipped) *
                       quarterTurnsOf(sourceSize, frame, state.quarterTurns) * tiltOf(frame, state.tilt) *
                       cropOf(frame, state.crop, outputSize);
}

double ImageEditGeometry::scale() const
{
    // The determinant is the factor by which areas grow, and turns and mirrors change only its
    // sign, so its root is the linear scale: doubling both ways gives 4, and a scale of 2.
    return std::sqrt(std::abs(m_sourceToOutput.determinant()));
}

bool ImageEditGeometry::isMirrored() const
{
    // A single mirror makes the determinant negative; the turns and the tilt never change its
    // sign.
    return m_sourceToOutput.determinant() < 0;
}

QPointF ImageEditGeometry::toOutput(QPointF normalised) const
{
    return m_sourceToOutput.map(
        QPointF(normalised.x() * m_sourceSize.width(), normalised.y() * m_sourceSize.height()));
}

QPointF ImageEditGeometry::toNormalised(QPointF output) const
{
    // The whole transform is inverted on each call; an empty source returns the origin rather than
    // dividing by zero.
    const QPointF source = m_sourceToOutput.inverted().map(output);
    if (m_sourceSize.isEmpty())
        return {};
    return {source.x() / m_sourceSize.width(), source.y() / m_sourceSize.height()};
}

double ImageEditGeometry::angleOnOutput(double sourceAngle) const
{
    const QPointF direction(std::cos(sourceAngle), std::sin(sourceAngle));
    // Subtracting the mapped origin drops the translation, leaving only how the direction turns.
    // With y running down, one quarter turn maps angle 0 (rightwards) to (0, -1), so atan2 gives
    // -π/2, upwards.
    const QPointF mapped = m_sourceToOutput.map(direction) - m_sourceToOutput.map(QPointF(0, 0));
    return std::atan2(mapped.y(), mapped.x());
}

double ImageEditGeometry::angleOnSource(double outputAngle) const
{
    const QTransform back = m_sourceToOutput.inverted();
    const QPointF direction(std::cos(outputAngle), std::sin(outputAngle));
    const QPointF mapped = back.map(direction) - back.map(QPointF(0, 0));
    return std::atan2(mapped.y(), mapped.x());
}

double ImageEditGeometry::unitsOnOutput(double units) const
{
    // Picture units become source pixels, which the scale turns into output pixels.
    return units * unitLength(m_sourceSize) * scale();
}

double ImageEditGeometry::unitLength(QSizeF sourceSize)
{
    // A 4000 by 3000 source has 4 source pixels in each picture unit.
    return std::max(sourceSize.width(), sourceSize.height()) / unitsPerLongerSide;
}

double ImageEditGeometry::coverScale(QSizeF frame, double tilt)
{
    // An empty frame or no tilt needs no enlargement.
    if (frame.isEmpty() || tilt == 0)
        return 1;
    const double cosine = std::abs(std::cos(tilt));
    const double sine = std::abs(std::sin(tilt));
    // The frame's corners, turned back by the tilt, must stay inside the enlarged picture.
    const double across = cosine + frame.height() / frame.width() * sine;
    const double down = cosine + frame.width() / frame.height() * sine;
    // The larger of the two factors covers both directions: for a square frame at π/4 each is
    // about 0.707 + 0.707, so the picture is enlarged about 1.414 times.
    return std::max(across, down);
}

QSizeF ImageEditGeometry::croppedSize(QSizeF sourceSize, const ImageCropRotateState &state)
{
    const QSizeF frame = state.frameSize(sourceSize);
    return {state.crop.width() * frame.width(), state.crop.height() * frame.height()};
}

QSize ImageEditGeometry::fittedSize(QSizeF sourceSize, const ImageCropRotateState &state, QSize box,
                                    bool enlarge)
{
    const QSizeF cropped = croppedSize(sourceSize, state);
    if (cropped.isEmpty() || box.isEmpty())
        return {};
    // The smaller ratio keeps the cropped shape inside the box: 800 by 600 fitted into 400 by 400
    // takes 0.5 over 0.667 and gives 400 by 300.
    double factor = std::min(box.width() / cropped.width(), box.height() / cropped.height());
    if (!enlarge)
        factor = std::min(factor, 1.0);
    // Each side is at least one pixel, so a very thin crop still gives a drawable image.
    return QSize(std::max(1, int(std::lround(cropped.width() * factor))),
                 std::max(1, int(std::lround(cropped.height() * factor))));
}
