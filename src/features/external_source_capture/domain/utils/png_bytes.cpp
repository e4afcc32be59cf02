/*
 * Converts between QImage and PNG bytes in memory, naming the PNG format explicitly in both
 * directions.
 */
#include "features/external_source_capture/domain/utils/png_bytes.h"

#include <QBuffer>

QImage PngBytes::decode(const QByteArray &png)
{
    return QImage::fromData(png, "PNG");
}

QByteArray PngBytes::encode(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
