#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

// The shapes the crop frame can be locked to.
enum class ImageAspectRatio
{
    free,
    // The frame's own shape: the picture as it stands after its quarter turns.
    original,
    square,
    fourThree,
    threeFour,
    sixteenNine,
    nineSixteen,
};

// What the crop screen needs to know about each shape.
class ImageAspectRatios
{
public:
    ImageAspectRatios() = delete;

    // In the order the crop screen offers them.
    static QList<ImageAspectRatio> all();
    static QString label(ImageAspectRatio ratio);
    // Width over height in pixels for a frame of `frameSize`; none when the frame is free.
    static std::optional<double> widthOverHeight(ImageAspectRatio ratio, QSizeF frameSize);
    // The same shape once the frame has turned a quarter: 4:3 becomes 3:4 so that the crop keeps
    // covering what it covered.
    static ImageAspectRatio turned(ImageAspectRatio ratio);
};
