#include "features/external_source_capture/presentation/widgets/capture_card_pictures.h"

#include "features/external_source_capture/domain/utils/capture_area_pixels.h"

#include <QFile>

CaptureCardPictures CaptureCardPictures::load(const std::optional<QString> &previewPath,
                                              const std::optional<CaptureAreaEntity> &area)
{
    CaptureCardPictures pictures;
    if (!previewPath || previewPath->isEmpty())
        return pictures;
    QFile file(*previewPath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return pictures;
    const QByteArray png = file.readAll();
    const QImage preview = QImage::fromData(png, "PNG");
    if (preview.isNull())
        return pictures;
    pictures.m_previewPng = png;
    pictures.m_preview = preview;
    if (!area)
        return pictures;
    // The very crop of the capture button, so that the card shows what will be read.
    if (const std::optional<QByteArray> crop = CaptureAreaPixels::cropPng(png, *area))
        pictures.m_crop = QImage::fromData(*crop, "PNG");
    return pictures;
}

QString CaptureCardPictures::toString() const
{
    const auto size = [](const QImage &image) {
        return QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
    };
    return QStringLiteral("CaptureCardPictures(preview: %1, crop: %2)").arg(size(m_preview), size(m_crop));
}
