/*
 * Paints a 1280 by 960 test photograph with QPainter and returns it encoded as JPEG or PNG bytes.
 */
#include "camera_picture.h"

#include "jpeg_encoding.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr int kWidth = 1280;
constexpr int kHeight = 960;
} // namespace

QByteArray CameraPicture::paint(const QDateTime &takenAt, const QString &caption, Format format)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Seconds and milliseconds pick the colour, so that shots taken in a row differ at a glance.
    const int hue = static_cast<int>((takenAt.toMSecsSinceEpoch() / 7) % 360);
    // With takenAt at 1000 ms since the epoch, hue is 1000 / 7 = 142 for the dark top-left stop
    // and 232 for the pale bottom-right one.
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    gradient.setColorAt(0, QColor::fromHsv(hue, 160, 110));
    gradient.setColorAt(1, QColor::fromHsv((hue + 90) % 360, 70, 235));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(kHeight / 6);
    font.setBold(true);
    painter.setFont(font);
    // The time, in 160-pixel bold text, is centred in the image minus its bottom 192 pixels, which
    // lifts it above the caption.
    painter.drawText(image.rect().adjusted(0, 0, 0, -kHeight / 5), Qt::AlignCenter,
                     takenAt.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    font.setPixelSize(kHeight / 16);
    font.setBold(false);
    painter.setFont(font);
    // The 60-pixel caption is centred below the top 320 pixels, under the time.
    painter.drawText(image.rect().adjusted(0, kHeight / 3, 0, 0), Qt::AlignCenter, caption);
    painter.end();

    if (format == Format::jpeg)
        return JpegEncoding::encode(image);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
