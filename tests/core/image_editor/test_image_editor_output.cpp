/*
 * Tests the image editor's output step. outputSize is checked against a table of sources and
 * crop/rotate states, and each row is also run through produce so the decoded JPEG must have the
 * same size. The encoder's own markers are then read for quality and chroma sampling. A
 * half-transparent picture goes through render then encode to show how transparency is flattened,
 * and bytes that are not a picture must make produce throw.
 */
#include "core/image_editor/image_editor_output.h"
#include "core/utils/app_exception.h"
#include "support/image_editor_fixtures.h"
#include "support/isolated_user_folders.h"
#include "support/picture_fixtures.h"

#include <QBuffer>
#include <QImageReader>

// Registers the crop/rotate state as a metatype, which QTest needs before it can carry the state
// in a data column and QFETCH it back.
Q_DECLARE_METATYPE(ImageCropRotateState)

namespace {

// Turns encoded bytes back into an image through an in-memory buffer, forcing the JPEG reader; a
// null image comes back when the bytes do not decode, so size checks on it fail.
QImage decoded(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.read();
}

} // namespace

class TestImageEditorOutput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Reduced to fit within 2000 × 2000 when larger, never enlarged.
    void size_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<ImageCropRotateState>("state");
        QTest::addColumn<QSize>("expected");
        // With no crop or turn, the longer side sets the scale: 4000 × 3000 at 2000 / 4000 = 0.5
        // gives 2000 × 1500.
        QTest::newRow("landscape") << QSize(4000, 3000) << ImageCropRotateState() << QSize(2000, 1500);
        QTest::newRow("portrait") << QSize(1500, 3000) << ImageCropRotateState() << QSize(1000, 2000);
        QTest::newRow("square") << QSize(2400, 2400) << ImageCropRotateState() << QSize(2000, 2000);
        QTest::newRow("small, kept") << QSize(800, 600) << ImageCropRotateState() << QSize(800, 600);
        // A quarter turn makes 4000 × 3000 stand as 3000 × 4000 before the limit applies; the
        // taller side gives a scale of 0.5, so the result is 1500 × 2000.
        QTest::newRow("turned") << QSize(4000, 3000) << ImageCropRotateState().rotatedCounterClockwise()
                                << QSize(1500, 2000);
        // The crop keeps 0.4 × 4000 = 1600 by 0.5 × 3000 = 1500 pixels; both are under 2000, so
        // the crop is not scaled.
        QTest::newRow("cropped below the limit, kept")
            << QSize(4000, 3000) << ImageCropRotateState().withCrop(QRectF(0.25, 0.25, 0.4, 0.5))
            << QSize(1600, 1500);
        // Half of 6000 wide leaves 3000 × 4000; 2000 / 4000 = 0.5 gives 1500 × 2000, so the crop
        // is applied before the limit.
        QTest::newRow("cropped above the limit")
            << QSize(6000, 4000) << ImageCropRotateState().withCrop(QRectF(0, 0, 0.5, 1))
            << QSize(1500, 2000);
    }
    void size()
    {
        QFETCH(QSize, source);
        QFETCH(ImageCropRotateState, state);
        QFETCH(QSize, expected);
        // The computed size is checked first, then the real encoded output of a sample scene with
        // the same state, so the prediction and the pixels cannot drift apart.
        QCOMPARE(ImageEditorOutput::outputSize(source, state), expected);
        const QByteArray jpeg = ImageEditorOutput::produce(jpegOf(editorSampleScene(source)), {state, {}});
        QCOMPARE(decoded(jpeg).size(), expected);
    }

    // Quality 100 (every quantiser 1) and no chroma subsampling (every component 1 × 1), read
    // from the file's own markers.
    void fullQualityAndChroma()
    {
        const QByteArray jpeg = ImageEditorOutput::produce(jpegOf(editorSampleScene(QSize(640, 480))), {});
        const JpegMarkers markers = jpegMarkers(jpeg);
        // One entry per component, three in all, each 0x11 by the rule the comment above states.
        QCOMPARE(markers.sampling, QList<int>({0x11, 0x11, 0x11}));
        QVERIFY(!markers.quantisers.isEmpty());
        QVERIFY(std::all_of(markers.quantisers.cbegin(), markers.quantisers.cend(),
                            [](int q) { return q == 1; }));
        // And what it holds is the picture.
        const PictureDifference difference =
            pictureDifference(decoded(jpeg), editorSampleScene(QSize(640, 480)));
        // A mean per-pixel difference under 2 from the unencoded scene shows that the maximum
        // quality holds the content; the measured mean is printed on failure.
        QVERIFY2(difference.mean < 2, qPrintable(QString::number(difference.mean)));
    }

    void transparentBecomesWhite()
    {
        // Left half opaque blue, right half fully transparent.
        QImage source(400, 300, QImage::Format_ARGB32);
        source.fill(Qt::transparent);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x)
                source.setPixelColor(x, y, QColor(20, 40, 200));
        const QImage output = decoded(ImageEditorOutput::encode(ImageEditorOutput::render(source, {})));
        QCOMPARE(output.size(), QSize(400, 300));
        // A transparent pixel reads back as white within 3, while an opaque one keeps its colour
        // within 6.
        QVERIFY(nearColour(output.pixelColor(300, 150), Qt::white, 3));
        QVERIFY(nearColour(output.pixelColor(100, 150), QColor(20, 40, 200), 6));
    }

    void bytesThatAreNoPicture()
    {
        // Text that does not decode must raise AppException out of produce.
        QVERIFY_THROWS_EXCEPTION(AppException, ImageEditorOutput::produce(QByteArray("not a picture"), {}));
    }
};

VELTARO_TEST_MAIN(TestImageEditorOutput)
#include "test_image_editor_output.moc"
