/*
 * Checks the pure arithmetic behind the settings card and the configuration dialog with tables of
 * worked numbers. CaptureAreaFromDrawing::compute turns a rectangle drawn in a box into fractions
 * of a capture fitted inside that box, clamped to the picture. CaptureAreaOverlayPainter::rectFor
 * maps stored fractions back onto a fitted preview, and pixelSizeOf and shouldRepaint read the
 * preview's PNG size and decide when to redraw. RunningAppChoice gives the label shown for a
 * running program and the target stored for it.
 */
#include "features/external_source_capture/presentation/dialogs/capture_area_from_drawing.h"
#include "features/external_source_capture/presentation/dialogs/running_app_choice.h"
#include "features/external_source_capture/presentation/widgets/capture_area_overlay_painter.h"
#include "support/isolated_user_folders.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {
// Fractions computed through divisions differ from the literals in the last bits.
bool near(const CaptureAreaEntity &actual, const CaptureAreaEntity &expected)
{
    // A tolerance of 1e-9 absorbs the rounding of divisions such as 40 / 400 but still catches any
    // real error in the mapping.
    const auto close = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    return close(actual.x(), expected.x()) && close(actual.y(), expected.y()) &&
           close(actual.w(), expected.w()) && close(actual.h(), expected.h());
}
} // namespace

// The arithmetic of the settings card and the configuration dialog: the drawn rectangle into
// fractions of the capture, the stored fractions back onto a preview, and the program labels.
class TestCaptureSettingsTables : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawingBecomesFractionsOfTheCapture_data()
    {
        QTest::addColumn<QRectF>("drawn");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<CaptureAreaEntity>("expected");
        // A 1000 × 500 capture in an 800 × 600 box: scale 0.8, picture 800 × 400 from y = 100.
        const QSizeF box(800, 600);
        const QSize wide(1000, 500);
        // Traced: x = 80 / 0.8 / 1000 = 0.1, y = (140 − 100) / 0.8 / 500 = 0.1, w = 160 / 800 =
        // 0.2, h = 40 / 400 = 0.1.
        QTest::newRow("inside the picture")
            << QRectF(80, 140, 160, 40) << box << wide << CaptureAreaEntity(0.1, 0.1, 0.2, 0.1);
        // The top at 20 lies above the picture, which starts at 100, so y becomes 0. Only rows
        // 100..140 remain, giving h = 40 / 400 = 0.1.
        QTest::newRow("over the top margin is clamped to the top edge")
            << QRectF(400, 20, 80, 120) << box << wide << CaptureAreaEntity(0.5, 0, 0.1, 0.1);
        // The bottom at 560 passes the picture's end at 500, so y = (460 − 100) / 400 = 0.9 and h
        // keeps only 460..500, giving 40 / 400 = 0.1.
        QTest::newRow("over the bottom margin is clamped to the bottom edge")
            << QRectF(0, 460, 800, 100) << box << wide << CaptureAreaEntity(0, 0.9, 1, 0.1);
        // Rows 10..60 lie wholly above the picture, so h is 0 at the top edge. x = 100 / 800 =
        // 0.125 and w = 50 / 800 = 0.0625 are still mapped.
        QTest::newRow("wholly in a margin is empty at the edge")
            << QRectF(100, 10, 50, 50) << box << wide << CaptureAreaEntity(0.125, 0, 0.0625, 0);
        // A 300 × 600 capture in the same box: scale 1, picture 300 wide from x = 250.
        QTest::newRow("over the side margins is clamped to both sides")
            << QRectF(100, 60, 600, 120) << box << QSize(300, 600) << CaptureAreaEntity(0, 0.1, 1, 0.2);
        // A zero pixel size cannot be fitted, so the whole 800 × 600 box counts as the capture:
        // 200 / 800 = 0.25 and 150 / 600 = 0.25.
        QTest::newRow("unknown size: the box is the picture")
            << QRectF(200, 150, 400, 300) << box << QSize(0, 0) << CaptureAreaEntity(0.25, 0.25, 0.5, 0.5);
    }

    void drawingBecomesFractionsOfTheCapture()
    {
        QFETCH(QRectF, drawn);
        QFETCH(QSizeF, box);
        QFETCH(QSize, pixels);
        QFETCH(CaptureAreaEntity, expected);
        const CaptureAreaEntity area = CaptureAreaFromDrawing::compute(drawn, box, pixels);
        // On a mismatch, the failure message prints the computed area.
        QVERIFY2(near(area, expected), qPrintable(area.toString()));
    }

    void overlayLiesOnTheFittedPreview_data()
    {
        QTest::addColumn<CaptureAreaEntity>("area");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSizeF>("paint");
        QTest::addColumn<QRectF>("expected");
        const CaptureAreaEntity area(0.1, 0.2, 0.5, 0.25);
        // 400 × 200 in 600 × 200 has scale 1, with the picture starting at x = 100: x = 100 + 0.1
        // × 400 = 140, y = 0.2 × 200 = 40, and the size is 200 × 50.
        QTest::newRow("wider box: margins left and right")
            << area << QSize(400, 200) << QSizeF(600, 200) << QRectF(140, 40, 200, 50);
        // Here the picture starts at y = 100, so y = 100 + 0.2 × 200 = 140 while x stays 0.1 × 400
        // = 40.
        QTest::newRow("taller box: margins above and below")
            << area << QSize(400, 200) << QSizeF(400, 400) << QRectF(40, 140, 200, 50);
        // Scale 0.5 fills the whole 400 × 200 box, so the fractions apply to 400 × 200: 40, 40,
        // 200, 50.
        QTest::newRow("same shape, scaled down")
            << area << QSize(800, 400) << QSizeF(400, 200) << QRectF(40, 40, 200, 50);
        // An invalid image size takes the fractions of the paint area itself: 0.1 × 300 = 30, 0.2
        // × 100 = 20, 150, 25.
        QTest::newRow("no image size: the whole paint area")
            << area << QSize() << QSizeF(300, 100) << QRectF(30, 20, 150, 25);
    }

    void overlayLiesOnTheFittedPreview()
    {
        QFETCH(CaptureAreaEntity, area);
        QFETCH(QSize, image);
        QFETCH(QSizeF, paint);
        QFETCH(QRectF, expected);
        QCOMPARE(CaptureAreaOverlayPainter::rectFor(area, image, paint), expected);
    }

    // The preview's size comes from its PNG; the overlay is drawn again only for another area.
    void overlayReadsThePngAndRepaintsOnAnotherArea()
    {
        QImage picture(320, 90, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&png, "PNG"));
        // The size is read from the PNG bytes alone.
        QCOMPARE(CaptureAreaOverlayPainter::pixelSizeOf(png.data()), QSize(320, 90));
        // Bytes that are not a picture give an invalid QSize instead of an error.
        QCOMPARE(CaptureAreaOverlayPainter::pixelSizeOf("not a picture"), QSize());

        const CaptureAreaOverlayPainter drawn(CaptureAreaEntity(0.1, 0.1, 0.2, 0.2), QSize(320, 90));
        // The same area over a different image size does not ask for a repaint, while a different
        // h below it does.
        QVERIFY(!CaptureAreaOverlayPainter(CaptureAreaEntity(0.1, 0.1, 0.2, 0.2), QSize(10, 10))
                     .shouldRepaint(drawn));
        QVERIFY(CaptureAreaOverlayPainter(CaptureAreaEntity(0.1, 0.1, 0.2, 0.3), QSize(320, 90))
                    .shouldRepaint(drawn));
        // The fill is red with an alpha of 0x22 so the preview shows through it; the stroke is
        // opaque red.
        QCOMPARE(CaptureAreaOverlayPainter::fillColor().rgba(), 0x22FF0000u);
        QCOMPARE(CaptureAreaOverlayPainter::strokeColor().rgba(), 0xFFFF0000u);
    }

    void programsAreLabelledAndStored_data()
    {
        QTest::addColumn<RunningAppEntity>("app");
        QTest::addColumn<QString>("label");
        QTest::addColumn<TargetAppEntity>("target");
        const QString path = QStringLiteral("C:\\Logiciel\\dossiers.exe");
        QTest::newRow("title") << RunningAppEntity(QStringLiteral("Dossiers"), path)
                               << QStringLiteral("Dossiers")
                               << TargetAppEntity(QStringLiteral("Dossiers"), path);
        // With no title the label falls back to the path, and the stored target keeps a null
        // display name.
        QTest::newRow("no title: the path")
            << RunningAppEntity(QString(), path) << path << TargetAppEntity(QString(), path);
        // With no path the title is copied into the id, so the stored target still has one.
        QTest::newRow("no path: the title stands for it")
            << RunningAppEntity(QStringLiteral("Dossiers"), QString()) << QStringLiteral("Dossiers")
            << TargetAppEntity(QStringLiteral("Dossiers"), QStringLiteral("Dossiers"));
        // With neither, the label reads Inconnue and the target keeps both fields null.
        QTest::newRow("neither") << RunningAppEntity(QString(), QString()) << QStringLiteral("Inconnue")
                                 << TargetAppEntity(QString(), QString());
    }

    void programsAreLabelledAndStored()
    {
        QFETCH(RunningAppEntity, app);
        QFETCH(QString, label);
        QFETCH(TargetAppEntity, target);
        QCOMPARE(RunningAppChoice::label(app), label);
        QCOMPARE(RunningAppChoice::target(app), target);
    }
};

VELTARO_TEST_MAIN(TestCaptureSettingsTables)
#include "test_capture_settings_tables.moc"
