/*
 * Checks how a capture area's fractions become a pixel rectangle, through
 * CaptureAreaPixels::rectIn and the service's crop of PNG bytes, and that bytes other than PNG are
 * refused. The crop test first compares the rectangle. It then crops a PNG of an 8 × 4 picture
 * whose pixels each have their own colour, and checks every pixel of the result against its place
 * in the source.
 */
#include "features/external_source_capture/data/services/source_capture_service_impl.h"
#include "features/external_source_capture/domain/utils/capture_area_pixels.h"
#include "features/external_source_capture/domain/utils/png_bytes.h"

#include <QBuffer>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// 8 × 4 pixels, each of its own colour, so that a crop shows where it was taken from.
QImage numberedPicture()
{
    QImage picture(8, 4, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        // Red grows by 30 per column and green by 60 per row, so no two pixels match.
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 30, y * 60, 200));
    }
    return picture;
}

} // namespace

// The area's fractions turned into pixels: rounded halves away from zero, never empty and never
// outside the picture, whatever was stored.
class TestCaptureAreaPixels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void crop_data()
    {
        QTest::addColumn<CaptureAreaEntity>("area");
        QTest::addColumn<QRect>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("whole") << CaptureAreaEntity(0, 0, 1, 1) << QRect(0, 0, 8, 4);
        // A quarter of 8 × 4 is 2, 1, with size 4 × 2.
        QTest::newRow("inside") << CaptureAreaEntity(0.25, 0.25, 0.5, 0.5) << QRect(2, 1, 4, 2);
        // The values 2.5, 0.5, 3.5 and 1.5 pixels round up to 3, 1, 4 and 2.
        QTest::newRow("halves away from zero")
            << CaptureAreaEntity(0.3125, 0.125, 0.4375, 0.375) << QRect(3, 1, 4, 2);
        // The values 2.48, 0.48, 3.44 and 1.48 round down to 2, 0, 3 and 1.
        QTest::newRow("just below a half") << CaptureAreaEntity(0.31, 0.12, 0.43, 0.37) << QRect(2, 0, 3, 1);
        // The left edge is pulled back to column 7, and the width of 4 is cut to the one column
        // left.
        QTest::newRow("x = 1: one column at the right edge")
            << CaptureAreaEntity(1, 0, 0.5, 1) << QRect(7, 0, 1, 4);
        // A zero size still gives one pixel.
        QTest::newRow("w = 0 and h = 0: one pixel") << CaptureAreaEntity(0.5, 0.5, 0, 0) << QRect(4, 2, 1, 1);
        // Negative positions clamp to 0, and the negative height still yields one row.
        QTest::newRow("negatives") << CaptureAreaEntity(-0.5, -1, 0.5, -0.2) << QRect(0, 0, 4, 1);
        // A width of 16 and a height of 6 are cut to what remains of the 8 × 4 picture from 4, 0.
        QTest::newRow("beyond 1") << CaptureAreaEntity(0.5, 0, 2, 1.5) << QRect(4, 0, 4, 4);
        // A NaN position becomes 0, a huge y becomes the last row 3, and NaN or hugely negative
        // sizes become one pixel.
        QTest::newRow("huge and not a number")
            << CaptureAreaEntity(nan, 1e300, nan, -1e300) << QRect(0, 3, 1, 1);
    }
    void crop()
    {
        QFETCH(CaptureAreaEntity, area);
        QFETCH(QRect, expected);
        const QImage picture = numberedPicture();
        QCOMPARE(CaptureAreaPixels::rectIn(area, picture.size()), expected);

        // The service does the same crop on encoded PNG bytes, and the result must match rectIn
        // pixel for pixel.
        const std::optional<QByteArray> png =
            SourceCaptureServiceImpl().cropToSpecificArea(PngBytes::encode(picture), area);
        QVERIFY(png);
        const QImage crop = QImage::fromData(*png, "PNG");
        QCOMPARE(crop.size(), expected.size());
        for (int y = 0; y < crop.height(); ++y) {
            for (int x = 0; x < crop.width(); ++x)
                QCOMPARE(crop.pixel(x, y), picture.pixel(expected.x() + x, expected.y() + y));
        }
    }

    void otherBytesGiveNone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        numberedPicture().save(&buffer, "BMP");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << "not a picture"_ba;
        // Even a valid BMP of the same picture is refused, since only PNG bytes are accepted.
        QTest::newRow("a BMP") << bmp;
        // The first 40 bytes of a valid PNG, which still begin with its signature.
        QTest::newRow("a cut PNG") << PngBytes::encode(numberedPicture()).left(40);
    }
    void otherBytesGiveNone()
    {
        QFETCH(QByteArray, bytes);
        // Each of these inputs gives nullopt rather than an exception or an empty image.
        QCOMPARE(CaptureAreaPixels::cropPng(bytes, CaptureAreaEntity(0, 0, 1, 1)), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestCaptureAreaPixels)
#include "test_capture_area_pixels.moc"
