/*
 * Lists the crop ratios, names them for display, turns each into a width-over-height number, and
 * swaps portrait with landscape. Free has no number. Original takes its number from the frame size
 * it is given.
 */
#include "core/image_editor/image_aspect_ratio.h"

#include "core/image_editor/image_editor_texts.h"

QList<ImageAspectRatio> ImageAspectRatios::all()
{
    // Returns the ratios in a fixed order, free first.
    return {ImageAspectRatio::free,       ImageAspectRatio::original,  ImageAspectRatio::square,
            ImageAspectRatio::fourThree,  ImageAspectRatio::threeFour, ImageAspectRatio::sixteenNine,
            ImageAspectRatio::nineSixteen};
}

QString ImageAspectRatios::label(ImageAspectRatio ratio)
{
    switch (ratio) {
    case ImageAspectRatio::free:
        return ImageEditorTexts::freeRatio;
    case ImageAspectRatio::original:
        return ImageEditorTexts::originalRatio;
    case ImageAspectRatio::square:
        return QStringLiteral("1:1");
    case ImageAspectRatio::fourThree:
        return QStringLiteral("4:3");
    case ImageAspectRatio::threeFour:
        return QStringLiteral("3:4");
    case ImageAspectRatio::sixteenNine:
        return QStringLiteral("16:9");
    case ImageAspectRatio::nineSixteen:
        return QStringLiteral("9:16");
    }
    return {};
}

std::optional<double> ImageAspectRatios::widthOverHeight(ImageAspectRatio ratio, QSizeF frameSize)
{
    switch (ratio) {
    case ImageAspectRatio::free:
        return std::nullopt;
    // An empty frame (zero or negative width or height) gives no ratio instead of dividing by
    // zero. A 4000 x 3000 frame gives 1.333.
    case ImageAspectRatio::original:
        if (frameSize.isEmpty())
            return std::nullopt;
        return frameSize.width() / frameSize.height();
    case ImageAspectRatio::square:
        return 1.0;
    case ImageAspectRatio::fourThree:
        return 4.0 / 3.0;
    case ImageAspectRatio::threeFour:
        return 3.0 / 4.0;
    case ImageAspectRatio::sixteenNine:
        return 16.0 / 9.0;
    case ImageAspectRatio::nineSixteen:
        return 9.0 / 16.0;
    }
    // Reached only for a value outside the enumeration.
    return std::nullopt;
}

ImageAspectRatio ImageAspectRatios::turned(ImageAspectRatio ratio)
{
    switch (ratio) {
    case ImageAspectRatio::fourThree:
        return ImageAspectRatio::threeFour;
    case ImageAspectRatio::threeFour:
        return ImageAspectRatio::fourThree;
    case ImageAspectRatio::sixteenNine:
        return ImageAspectRatio::nineSixteen;
    case ImageAspectRatio::nineSixteen:
        return ImageAspectRatio::sixteenNine;
    // Free, original and square come back unchanged. Original stays original, since turned never
    // sees the frame.
    default:
        return ratio;
    }
}
