/*
 * Checks that copying JPEG bytes through MediaClipboardService puts the file on the system
 * clipboard unchanged under "image/jpeg". It also checks that the Windows JFIF format is added
 * only on Windows, and that a decoded bitmap is offered only when the bytes decode. Each data row
 * builds its input with jpegPicture; the test clears the clipboard, awaits copyJpeg and reads the
 * clipboard's mime data back.
 */
#include "features/media/presentation/services/media_clipboard_service.h"
#include "support/await_task.h"
#include "support/isolated_user_folders.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// A real JPEG, optionally marked in its EXIF as to be shown rotated.
QByteArray jpegPicture(QSize size, QImageIOHandler::Transformations transformation)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x60, 0x90));
    // The yellow top-left quarter keeps the picture from being one flat colour, so its orientation
    // shows in the pixels.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(90);
    // The transformation is stored as the JPEG's orientation mark while the pixels stay as drawn,
    // so a 64×48 picture marked Rotate90 is expected to be offered upright as 48×64.
    writer.setTransformation(transformation);
    writer.write(image);
    return bytes;
}

} // namespace

class TestMediaClipboardService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copyJpeg_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("pastedBitmap"); // invalid: no bitmap offered
        QTest::newRow("picture") << jpegPicture({64, 48}, QImageIOHandler::TransformationNone)
                                 << QSize(64, 48);
        // Rotate90 swaps the sides, so the bitmap offered for this row is expected to be 48×64
        // rather than 64×48.
        QTest::newRow("picture to be shown upright")
            << jpegPicture({64, 48}, QImageIOHandler::TransformationRotate90) << QSize(48, 64);
        // Not a decodable picture: the copy must still succeed and keep the bytes, but the invalid
        // size says no bitmap is offered.
        QTest::newRow("bytes that do not decode") << QByteArray("\xff\xd8 not really a picture") << QSize();
    }

    // Whatever else is offered, "image/jpeg" is the file as it was, byte for byte.
    void copyJpeg()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, pastedBitmap);
        // Cleared first so that every format found afterwards comes from this copy alone.
        QGuiApplication::clipboard()->clear();

        MediaClipboardService service;
        QVERIFY(awaitTask(service.copyJpeg(bytes)).succeeded());

        const QMimeData *pasted = QGuiApplication::clipboard()->mimeData();
        QVERIFY(pasted);
        QVERIFY(pasted->formats().contains(u"image/jpeg"_s));
        QCOMPARE(pasted->data(u"image/jpeg"_s), bytes);
#ifdef Q_OS_WIN
        QCOMPARE(pasted->data(MediaClipboardService::windowsJfifMimeType), bytes);
#else
        QVERIFY(!pasted->formats().contains(MediaClipboardService::windowsJfifMimeType));
#endif
        // hasImage must match the row: true for the two decodable pictures, false for the bytes
        // that do not decode.
        QCOMPARE(pasted->hasImage(), pastedBitmap.isValid());
        if (pastedBitmap.isValid())
            QCOMPARE(qvariant_cast<QImage>(pasted->imageData()).size(), pastedBitmap);
    }
};

VELTARO_TEST_MAIN(TestMediaClipboardService)
#include "test_media_clipboard_service.moc"
