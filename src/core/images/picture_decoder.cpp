#include "core/images/picture_decoder.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

QSize PictureDecoder::targetSize(QSize original, QSize box, PictureFit fit)
{
    if (original.isEmpty() || box.isEmpty())
        return original;
    const QSize scaled =
        original.scaled(box, fit == PictureFit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    if (scaled.width() >= original.width() || scaled.height() >= original.height())
        return original;
    return scaled.expandedTo(QSize(1, 1));
}

QImage PictureDecoder::decode(const QByteArray &bytes, QSize box, PictureFit fit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && !stored.isEmpty() && !box.isEmpty()) {
        // The reader scales before it turns the picture upright: the size it is given is in the
        // stored orientation, while the box applies to the upright picture.
        const bool quarterTurn = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize upright = quarterTurn ? stored.transposed() : stored;
        const QSize target = targetSize(upright, box, fit);
        if (target != upright)
            reader.setScaledSize(quarterTurn ? target.transposed() : target);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Painting wants a premultiplied format; converting here keeps that work off the UI thread.
    if (image.hasAlphaChannel() && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}
