/*
 * Holds the crop, quarter turns, mirror, tilt and locked shape as a value; each operation returns
 * a changed copy. The crop is kept in fractions of the turned frame, so turns and flips also move
 * the crop to keep it over the same part of the picture. withCrop keeps any crop within the frame
 * and no smaller than minCropSide, and withAspectRatio goes through it.
 */
#include "core/image_editor/image_crop_rotate_state.h"

#include <algorithm>

QString ImageCropRotateState::toString() const
{
    return QStringLiteral("ImageCropRotateState(quarterTurns: %1, flipped: %2, tilt: %3, crop: %4,%5 %6x%7, "
                          "aspectRatio: %8)")
        .arg(quarterTurns)
        .arg(flipped ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(tilt, 0, 'f', 4)
        .arg(crop.x(), 0, 'f', 4)
        .arg(crop.y(), 0, 'f', 4)
        .arg(crop.width(), 0, 'f', 4)
        .arg(crop.height(), 0, 'f', 4)
        .arg(ImageAspectRatios::label(aspectRatio));
}

QSizeF ImageCropRotateState::frameSize(QSizeF sourceSize) const
{
    // For example, 4000x3000 becomes 3000x4000 after one or three quarter turns.
    return quarterTurns % 2 == 0 ? sourceSize : sourceSize.transposed();
}

std::optional<double> ImageCropRotateState::cropShape(QSizeF sourceSize) const
{
    const QSizeF frame = frameSize(sourceSize);
    const std::optional<double> pixels = ImageAspectRatios::widthOverHeight(aspectRatio, frame);
    if (!pixels || frame.isEmpty())
        return std::nullopt;
    // Turns a pixel ratio into a ratio of frame fractions. A square crop on a 4000x3000 frame
    // gives 1 * 3000 / 4000 = 0.75.
    return *pixels * frame.height() / frame.width();
}

ImageCropRotateState ImageCropRotateState::rotatedCounterClockwise() const
{
    ImageCropRotateState turned = *this;
    // Turns count modulo 4.
    turned.quarterTurns = (quarterTurns + 1) % 4;
    // A point (x, y) of the frame goes to (y, 1 - x) of the turned frame.
    turned.crop = QRectF(crop.y(), 1 - crop.x() - crop.width(), crop.height(), crop.width());
    turned.aspectRatio = ImageAspectRatios::turned(aspectRatio);
    return turned;
}

ImageCropRotateState ImageCropRotateState::flippedHorizontally() const
{
    // Mirror × turns^k × flip = turns^(-k) × mirror × flip: the stored turns run the other way.
    ImageCropRotateState mirrored = *this;
    mirrored.flipped = !flipped;
    mirrored.quarterTurns = (4 - quarterTurns) % 4;
    // The mirror reverses the tilt as well.
    mirrored.tilt = -tilt;
    mirrored.crop = QRectF(1 - crop.x() - crop.width(), crop.y(), crop.width(), crop.height());
    return mirrored;
}

ImageCropRotateState ImageCropRotateState::flippedVertically() const
{
    // A horizontal mirror followed by a half turn is a vertical mirror.
    return flippedHorizontally().rotatedCounterClockwise().rotatedCounterClockwise();
}

ImageCropRotateState ImageCropRotateState::withTilt(double radians) const
{
    ImageCropRotateState tilted = *this;
    tilted.tilt = clampedTilt(radians);
    return tilted;
}

ImageCropRotateState ImageCropRotateState::withCrop(const QRectF &rect) const
{
    // The rectangle is normalised, each side is clamped to between minCropSide and 1, and it is
    // then shifted back inside the frame.
    const QRectF normal = rect.normalized();
    const double width = std::clamp(normal.width(), minCropSide, 1.0);
    const double height = std::clamp(normal.height(), minCropSide, 1.0);
    ImageCropRotateState cropped = *this;
    cropped.crop = QRectF(std::clamp(normal.x(), 0.0, 1.0 - width), std::clamp(normal.y(), 0.0, 1.0 - height),
                          width, height);
    return cropped;
}

ImageCropRotateState ImageCropRotateState::withAspectRatio(ImageAspectRatio ratio, QSizeF frame) const
{
    ImageCropRotateState shaped = *this;
    shaped.aspectRatio = ratio;
    // The frame turned back by the same quarter turns is the picture it was made from.
    const std::optional<double> normalised = shaped.cropShape(shaped.frameSize(frame));
    if (!normalised)
        return shaped;
    // The shape is made as large as the frame allows. For example, 0.75 gives a full-height crop
    // 0.75 wide, and 2 gives full width and half height.
    const double width = *normalised >= 1 ? 1.0 : *normalised;
    const double height = *normalised >= 1 ? 1.0 / *normalised : 1.0;
    const QPointF centre = crop.center();
    // The new crop is centred on the old crop's centre; withCrop then moves it back inside the
    // frame.
    return shaped.withCrop(QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height));
}

ImageCropRotateState ImageCropRotateState::uncropped() const
{
    ImageCropRotateState whole = *this;
    whole.crop = QRectF(0, 0, 1, 1);
    return whole;
}

double ImageCropRotateState::clampedTilt(double radians)
{
    // The tilt range is symmetric about zero.
    return std::clamp(radians, -maxTilt, maxTilt);
}
