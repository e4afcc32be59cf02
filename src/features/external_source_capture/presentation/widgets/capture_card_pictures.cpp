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
    const QImage preview = QImage::fromData(file.readAll(), "PNG");
    if (preview.isNull())
        return pictures;
    pictures.m_preview = preview;
    // The very pixels of the capture button's crop (PNG keeps them as they are), so that the card
    // shows what will be read.
    if (area)
        pictures.m_crop = preview.copy(CaptureAreaPixels::rectIn(*area, preview.size()));
    return pictures;
}

QString CaptureCardPictures::toString() const
{
    const auto size = [](const QImage &image) {
        return QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
    };
    return QStringLiteral("CaptureCardPictures(preview: %1, crop: %2)").arg(size(m_preview), size(m_crop));
}
