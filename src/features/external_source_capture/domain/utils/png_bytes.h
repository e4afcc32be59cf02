#pragma once

#include <QByteArray>
#include <QImage>

// Pictures travel between the capture steps as PNG bytes; this is the one place that reads and
// writes them, with the PNG writer's default settings.
class PngBytes
{
public:
    // A null image when `png` is not a PNG picture.
    static QImage decode(const QByteArray &png);
    static QByteArray encode(const QImage &image);
};
