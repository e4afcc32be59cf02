/*
 * Gives text layers a readable form, and the two cycles their buttons step through: background
 * none, filled, translucent and back to none, and alignment left, right, centre and back to left.
 */
#include "core/image_editor/image_text_layer.h"

namespace {

QString backgroundName(ImageTextBackground background)
{
    switch (background) {
    case ImageTextBackground::none:
        return QStringLiteral("none");
    case ImageTextBackground::filled:
        return QStringLiteral("filled");
    case ImageTextBackground::translucent:
        return QStringLiteral("translucent");
    }
    return {};
}

QString alignmentName(Qt::Alignment alignment)
{
    // Left is tested before right; any other value, centred or with no horizontal flag, reads as
    // centre.
    if (alignment & Qt::AlignLeft)
        return QStringLiteral("left");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("centre");
}

} // namespace

QString ImageTextLayer::toString() const
{
    return QStringLiteral("ImageTextLayer(text: \"%1\", centre: %2,%3, rotation: %4, scale: %5, colour: %6, "
                          "background: %7, fontSize: %8, alignment: %9)")
        .arg(text)
        .arg(centre.x(), 0, 'f', 4)
        .arg(centre.y(), 0, 'f', 4)
        .arg(rotation, 0, 'f', 4)
        .arg(scale, 0, 'f', 4)
        .arg(colour.name(QColor::HexArgb), backgroundName(background))
        .arg(fontSize)
        .arg(alignmentName(alignment));
}

ImageTextBackground ImageTextLayer::nextBackground(ImageTextBackground background)
{
    switch (background) {
    case ImageTextBackground::none:
        return ImageTextBackground::filled;
    case ImageTextBackground::filled:
        return ImageTextBackground::translucent;
    case ImageTextBackground::translucent:
        return ImageTextBackground::none;
    }
    // Reached only for a value outside the enumerators.
    return ImageTextBackground::none;
}

Qt::Alignment ImageTextLayer::nextAlignment(Qt::Alignment alignment)
{
    // Returns a bare horizontal flag, so any vertical flag is dropped: AlignLeft | AlignTop
    // becomes AlignRight.
    if (alignment & Qt::AlignLeft)
        return Qt::AlignRight;
    if (alignment & Qt::AlignRight)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}
