#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

// What lies behind the letters of a text.
enum class ImageTextBackground
{
    none,
    // A box in the text's colour, the letters in black or white, whichever reads.
    filled,
    // A dark see-through box, the letters in the text's colour.
    translucent,
};

// A text laid on the picture. Like the drawn figures it is placed on the source picture (see
// ImagePaintElement): its centre in fractions of the source's sides, its font size in picture
// units, its rotation against the source's horizontal. The letters themselves always read the
// right way round, even on a mirrored picture: only where the text sits and which way its
// baseline runs follow the mirror.
struct ImageTextLayer
{
    static constexpr double initialFontSize = 24;

    QString text;
    QPointF centre{0.5, 0.5};
    // Radians, clockwise on the upright source.
    double rotation = 0;
    double scale = 1;
    QColor colour = Qt::white;
    ImageTextBackground background = ImageTextBackground::none;
    double fontSize = initialFontSize;
    Qt::Alignment alignment = Qt::AlignHCenter;

    bool operator==(const ImageTextLayer &) const = default;
    QString toString() const;

    // none → filled → translucent → none.
    static ImageTextBackground nextBackground(ImageTextBackground background);
    // Centre → left → right → centre.
    static Qt::Alignment nextAlignment(Qt::Alignment alignment);
};
