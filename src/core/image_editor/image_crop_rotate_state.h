#pragma once

#include "core/image_editor/image_aspect_ratio.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <numbers>
#include <optional>

// How the picture is turned, mirrored, tilted and cut. Nothing here depends on the picture's
// resolution: the same state gives the same framing on the screen-sized working picture and on
// the full picture that is saved.
//
// The frame is the picture after the mirror and the quarter turns. The tilt turns the picture
// about the frame's centre and enlarges it just enough to cover the whole frame, so no empty
// corner ever shows; the crop is a rectangle of that frame, in fractions of its sides.
struct ImageCropRotateState
{
    static constexpr double maxTilt = std::numbers::pi / 4;
    // The crop frame cannot shrink below this fraction of a side: it must stay graspable.
    static constexpr double minCropSide = 0.05;

    // Quarter turns counter-clockwise, 0 to 3.
    int quarterTurns = 0;
    // A horizontal mirror, applied before the turns.
    bool flipped = false;
    // Radians, positive turning the picture clockwise on the screen; within ±maxTilt.
    double tilt = 0;
    QRectF crop{0, 0, 1, 1};
    ImageAspectRatio aspectRatio = ImageAspectRatio::free;

    bool operator==(const ImageCropRotateState &) const = default;
    QString toString() const;

    bool isIdentity() const { return *this == ImageCropRotateState(); }
    // The size of the frame for a picture of `sourceSize`: its sides swap on odd quarter turns.
    QSizeF frameSize(QSizeF sourceSize) const;
    // The width over the height the crop must keep, in fractions of the frame's sides, for a
    // picture of `sourceSize`; none when the shape is free or the picture has no size.
    std::optional<double> cropShape(QSizeF sourceSize) const;

    // A quarter turn counter-clockwise; the crop and its shape turn with the frame.
    ImageCropRotateState rotatedCounterClockwise() const;
    // The frame as seen in a mirror: the turns and the tilt change direction.
    ImageCropRotateState flippedHorizontally() const;
    // A horizontal mirror followed by two quarter turns.
    ImageCropRotateState flippedVertically() const;
    ImageCropRotateState withTilt(double radians) const;
    // Kept inside the frame and no smaller than minCropSide.
    ImageCropRotateState withCrop(const QRectF &crop) const;
    // The crop becomes the largest rectangle of that shape around its centre that the frame
    // holds; `frameSize` gives the shape of the frame in pixels.
    ImageCropRotateState withAspectRatio(ImageAspectRatio ratio, QSizeF frameSize) const;
    ImageCropRotateState uncropped() const;

    static double clampedTilt(double radians);
};
