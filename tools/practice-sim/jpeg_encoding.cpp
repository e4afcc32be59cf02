#include "jpeg_encoding.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

QByteArray JpegEncoding::encode(const QImage &image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return jpeg;
}

QByteArray JpegEncoding::padTo(QByteArray jpeg, qint64 size)
{
    // A comment segment: marker FF FE, a big-endian length counting itself, at most 65535.
    constexpr qint64 kHeader = 4;
    constexpr qint64 kLargest = kHeader + 65533;
    qint64 missing = size - jpeg.size();
    if (missing <= 0)
        return jpeg;
    QByteArray padding;
    padding.reserve(missing + kHeader);
    while (missing > 0) {
        qint64 segment = std::max(kHeader, std::min(missing, kLargest));
        // A rest shorter than a header could not be a segment of its own.
        if (const qint64 rest = missing - segment; rest > 0 && rest < kHeader)
            segment -= kHeader;
        const qint64 length = segment - 2;
        padding.append(char(0xFF)).append(char(0xFE));
        padding.append(char(length >> 8)).append(char(length & 0xFF));
        padding.append(QByteArray(segment - kHeader, ' '));
        missing -= segment;
    }
    return jpeg.insert(2, padding);
}
