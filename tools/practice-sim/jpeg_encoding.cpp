#include "jpeg_encoding.h"

#include <QBuffer>
#include <QImage>

QByteArray JpegEncoding::encode(const QImage &image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return jpeg;
}
