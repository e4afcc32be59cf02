#pragma once

#include "core/images/picture_fit.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// Turns picture bytes into an image of the size it is shown at. Safe on any thread.
class PictureDecoder final
{
public:
    PictureDecoder() = delete;

    // The size a picture of `original` (upright) gets for `box`, keeping its shape and never
    // enlarged. An empty box means the original size.
    static QSize targetSize(QSize original, QSize box, PictureFit fit);

    // Upright (EXIF orientation applied) and decoded straight at the target size: a JPEG is
    // decoded at reduced size rather than decoded whole and shrunk. Null when the bytes are not
    // a picture.
    static QImage decode(const QByteArray &bytes, QSize box, PictureFit fit);
};
