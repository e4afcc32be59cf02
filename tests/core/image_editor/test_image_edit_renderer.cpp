/*
 * Checks ImageEditRenderer::render and the geometry beside it. The sample scene is rendered at
 * 4000 × 3000 and at its 1000 × 750 reduction, always into a 480 × 480 box. Three data-driven
 * tests share the crop, turn, mirror and tilt states from states_data by calling it from their own
 * _data slots. They check that the resolution makes no difference, that turns and mirrors carry
 * the crop with them, and that drawings stay on the spot of the source they were drawn on. The
 * other tests cover the steps of ImageCropRotateState, the eraser's hit test and text under a
 * mirror.
 */
#include "core/image_editor/image_edit_geometry.h"
#include "core/image_editor/image_edit_renderer.h"
#include "core/image_editor/image_edit_state.h"
#include "core/image_editor/image_text_layout.h"
#include "support/image_editor_fixtures.h"
#include "support/isolated_user_folders.h"
#include "support/picture_fixtures.h"

#include <QTransform>

#include <numbers>

// These let QFETCH and the data rows carry both state types.
Q_DECLARE_METATYPE(ImageEditState)
Q_DECLARE_METATYPE(ImageCropRotateState)

namespace {

// The largest size any render may take.
constexpr QSize box(480, 480);

ImageCropRotateState cropped(const QRectF &crop)
{
    return ImageCropRotateState().withCrop(crop);
}

ImagePaintElement figure(ImagePaintMode mode, QList<QPointF> points, QColor colour, bool fill = false)
{
    // All figures share a stroke width of 8, so the tests differ only in shape, colour and fill.
    return {.mode = mode, .points = std::move(points), .colour = colour, .width = 8, .fill = fill};
}

// The four corners of a rectangle, going clockwise on screen: top-left, top-right, bottom-right,
// bottom-left.
QList<QPointF> box4(double x, double y, double w, double h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// Compares all four sides within 1e-9, which absorbs rounding after repeated turns.
bool nearRect(const QRectF &actual, const QRectF &expected)
{
    return qAbs(actual.x() - expected.x()) < 1e-9 && qAbs(actual.y() - expected.y()) < 1e-9 &&
           qAbs(actual.width() - expected.width()) < 1e-9 && qAbs(actual.height() - expected.height()) < 1e-9;
}

// One layer of each paint mode and one filled, turned text, placed in fractions of the source
// picture.
QList<ImageLayer> everyKindOfLayer()
{
    return {
        figure(ImagePaintMode::freeStyle, {{0.1, 0.5}, {0.2, 0.45}, {0.3, 0.55}, {0.4, 0.5}}, Qt::magenta),
        figure(ImagePaintMode::arrow, {{0.5, 0.2}, {0.7, 0.4}}, Qt::cyan),
        figure(ImagePaintMode::rectangle, box4(0.55, 0.55, 0.2, 0.15), Qt::yellow),
        figure(ImagePaintMode::circle, box4(0.2, 0.2, 0.15, 0.2), Qt::green, true),
        figure(ImagePaintMode::dashLine, {{0.1, 0.9}, {0.9, 0.8}}, Qt::white),
        figure(ImagePaintMode::blur, box4(0.6, 0.1, 0.2, 0.3), Qt::white),
        ImageTextLayer{.text = QStringLiteral("Veltaro"),
                       .centre = {0.5, 0.35},
                       .rotation = 0.3,
                       .colour = Qt::red,
                       .background = ImageTextBackground::filled,
                       .fontSize = 60},
    };
}

} // namespace

class TestImageEditRenderer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_full = editorSampleScene(QSize(4000, 3000));
        // A quarter of the size in each direction with the same 4:3 shape, so the same fractions
        // point to the same content.
        m_working = m_full.scaled(QSize(1000, 750), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    void states_data()
    {
        QTest::addColumn<ImageCropRotateState>("state");
        QTest::newRow("untouched") << ImageCropRotateState();
        QTest::newRow("cropped") << cropped(QRectF(0.1, 0.2, 0.5, 0.6));
        QTest::newRow("quarter turn, cropped")
            << cropped(QRectF(0.3, 0.1, 0.6, 0.5)).rotatedCounterClockwise();
        QTest::newRow("mirrored, three turns") << ImageCropRotateState()
                                                      .flippedHorizontally()
                                                      .rotatedCounterClockwise()
                                                      .rotatedCounterClockwise()
                                                      .rotatedCounterClockwise();
        QTest::newRow("tilted, cropped") << cropped(QRectF(0.2, 0.2, 0.5, 0.5)).withTilt(0.2);
        QTest::newRow("mirrored vertically, turned, tilted the other way, cropped")
            << cropped(QRectF(0.05, 0.3, 0.7, 0.4))
                   .flippedVertically()
                   .rotatedCounterClockwise()
                   .withTilt(-0.5);
        // The turned frame is 3000 × 4000, so the square is taken from a portrait frame.
        QTest::newRow("square crop of a turned frame")
            << ImageCropRotateState().rotatedCounterClockwise().withAspectRatio(ImageAspectRatio::square,
                                                                                QSizeF(3000, 4000));
    }

    // The preview renders the working picture, the save the full one: same state, same picture.
    void sameFramingAtAnyResolution_data() { states_data(); }
    void sameFramingAtAnyResolution()
    {
        QFETCH(ImageCropRotateState, state);
        const ImageEditState edit{state, everyKindOfLayer()};
        const QImage fromFull = ImageEditRenderer::render(m_full, edit, box);
        const QImage fromWorking = ImageEditRenderer::render(m_working, edit, box);
        QCOMPARE(fromFull.size(), fromWorking.size());
        // Both sizes also match the size the geometry computes for the full picture.
        QCOMPARE(fromFull.size(), ImageEditGeometry::fittedSize(m_full.size(), state, box, true));
        const PictureDifference difference = pictureDifference(fromFull, fromWorking);
        // Allows for resampling noise: the mean difference must be under 3 and farShare under
        // 0.01.
        QVERIFY2(difference.mean < 3 && difference.farShare < 0.01,
                 qPrintable(QStringLiteral("mean %1, far %2").arg(difference.mean).arg(difference.farShare)));
    }

    // A turn or a mirror of the frame moves what the crop shows with it.
    void turnsAndMirrorsCarryTheCrop_data() { states_data(); }
    void turnsAndMirrorsCarryTheCrop()
    {
        QFETCH(ImageCropRotateState, state);
        const QImage before = ImageEditRenderer::render(m_working, {state, {}}, box);
        const QImage turned =
            ImageEditRenderer::render(m_working, {state.rotatedCounterClockwise(), {}}, box);
        const QImage mirrored = ImageEditRenderer::render(m_working, {state.flippedHorizontally(), {}}, box);
        const QImage upsideDown = ImageEditRenderer::render(m_working, {state.flippedVertically(), {}}, box);
        const auto near = [](const QImage &actual, const QImage &expected) {
            const PictureDifference difference = pictureDifference(actual, expected);
            return difference.mean < 2 && difference.farShare < 0.01;
        };
        // QTransform's positive angles turn clockwise on a y-down screen, so −90 is the same
        // quarter turn counter-clockwise as rotatedCounterClockwise.
        QVERIFY(near(turned, before.transformed(QTransform().rotate(-90))));
        QVERIFY(near(mirrored, before.mirrored(true, false)));
        // The thresholds here are tighter than across resolutions, because both images come from
        // the same working picture.
        QVERIFY(near(upsideDown, before.mirrored(false, true)));
    }

    // Drawings are placed on the source: after a crop, a turn or a tilt they still cover the
    // spot of the picture they were drawn on.
    void layersStayOnThePicture_data() { states_data(); }
    void layersStayOnThePicture()
    {
        QFETCH(ImageCropRotateState, state);
        const QPointF spot(0.45, 0.4);
        const ImagePaintElement dot = figure(
            ImagePaintMode::circle, box4(spot.x() - 0.03, spot.y() - 0.04, 0.06, 0.08), Qt::magenta, true);
        const QImage output = ImageEditRenderer::render(m_working, {state, {dot}}, box);
        const ImageEditGeometry geometry(m_working.size(), state, output.size());
        // The geometry maps the spot, given as a fraction of the source, to its pixel in this
        // output.
        const QPoint where = geometry.toOutput(spot).toPoint();
        QVERIFY(output.rect().contains(where));
        // The output pixel must be within 8 of magenta, so the dot was drawn where the picture's
        // spot ended up.
        QVERIFY(nearColour(output.pixelColor(where), Qt::magenta, 8));
    }

    void tiltNeverShowsAnEmptyCorner()
    {
        // 2.0 is beyond the allowed tilt, so it also checks the clamped extreme.
        for (const double tilt : {0.1, -0.4, 2.0}) {
            const QImage output =
                ImageEditRenderer::render(m_working, {ImageCropRotateState().withTilt(tilt), {}}, box);
            int seeThrough = 0;
            for (int y = 1; y < output.height() - 1; ++y)
                for (int x = 1; x < output.width() - 1; ++x)
                    seeThrough += qAlpha(output.pixel(x, y)) < 250;
            QCOMPARE(seeThrough, 0);
        }
    }

    void cropRotateStateSteps()
    {
        const ImageCropRotateState start = cropped(QRectF(0.1, 0.2, 0.3, 0.4)).withTilt(0.1);
        ImageCropRotateState turned = start;
        for (int i = 0; i < 4; ++i)
            turned = turned.rotatedCounterClockwise();
        QCOMPARE(turned.quarterTurns, start.quarterTurns);
        // Four turns give the same crop again, up to rounding.
        QVERIFY(nearRect(turned.crop, start.crop));
        QCOMPARE(start.flippedHorizontally().flippedHorizontally(), start);
        // Mirroring top to bottom equals mirroring left to right followed by a half turn.
        QCOMPARE(start.flippedVertically(),
                 start.flippedHorizontally().rotatedCounterClockwise().rotatedCounterClockwise());
        // The tilt is clamped to ±π/4: 1.0 rad is more than π/4 (about 0.785), so it is stored as
        // π/4.
        QCOMPARE(start.withTilt(1.0).tilt, std::numbers::pi / 4);
        QCOMPARE(start.withTilt(-1.0).tilt, -std::numbers::pi / 4);
        // A 4:3 lock turns into 3:4 with the frame.
        QCOMPARE(start.withAspectRatio(ImageAspectRatio::fourThree, {4000, 3000})
                     .rotatedCounterClockwise()
                     .aspectRatio,
                 ImageAspectRatio::threeFour);
        // The largest square of a 4000 × 3000 frame, around the crop's centre, inside the frame.
        const QRectF square =
            ImageCropRotateState().withAspectRatio(ImageAspectRatio::square, {4000, 3000}).crop;
        // The frame's height of 3000 limits the square to 3000 / 4000 = 0.75 of its width, and
        // centring it gives (1 − 0.75) / 2 = 0.125 on each side.
        QVERIFY(nearRect(square, QRectF(0.125, 0, 0.75, 1)));
        // toString prints the tilt with four decimals.
        QVERIFY(start.toString().contains(QStringLiteral("tilt: 0.1000")));
        QVERIFY(ImageCropRotateState().isIdentity());
        QVERIFY(!start.isIdentity());
    }

    void eraserTouchesWhatItCrosses()
    {
        const QSizeF source(1000, 750);
        const ImagePaintElement line = figure(ImagePaintMode::line, {{0.1, 0.1}, {0.9, 0.1}}, Qt::red);
        // On the 1000 × 750 source, the line runs along y = 75 from x = 100 to 900, so (500, 75)
        // is on it and (500, 200) is 125 pixels away.
        QVERIFY(line.touches(QPointF(500, 75), 2, source));
        QVERIFY(!line.touches(QPointF(500, 200), 2, source));
        const ImagePaintElement filled =
            figure(ImagePaintMode::rectangle, box4(0.2, 0.2, 0.4, 0.4), Qt::red, true);
        // The filled rectangle covers (200, 150) to (600, 450), so its inside counts as a hit.
        QVERIFY(filled.touches(QPointF(400, 300), 2, source));
        const ImagePaintElement hollow = figure(ImagePaintMode::rectangle, box4(0.2, 0.2, 0.4, 0.4), Qt::red);
        // Without fill, only the outline counts; (400, 300) is 150 pixels from every edge.
        QVERIFY(!hollow.touches(QPointF(400, 300), 2, source));
        const ImageEditState drawn{{}, {line}};
        QVERIFY(drawn.toString().contains(QStringLiteral("mode: line")));
    }

    // The letters read the right way round on a mirrored picture: only their place follows.
    void textIsNeverMirrored()
    {
        const ImageTextLayer text{.text = QStringLiteral("Abc"), .centre = {0.3, 0.5}};
        const ImageEditGeometry plain(m_working.size(), ImageCropRotateState(), box);
        const ImageEditGeometry mirrored(m_working.size(), ImageCropRotateState().flippedHorizontally(), box);
        const ImageTextLayout before(text, plain);
        const ImageTextLayout after(text, mirrored);
        // The centre is mirrored across the box's width.
        QVERIFY(qAbs(after.centre().x() - (box.width() - before.centre().x())) < 0.5);
        // A cosine of −1 means an angle of π: the text is turned upside down, not flipped.
        QVERIFY(qAbs(std::cos(after.angle()) + 1) < 1e-6); // the baseline runs leftwards...
        // ...and the text is drawn through a rotation, not a mirror: its outline keeps its turn.
        const QPolygonF outline = after.outline();
        const double cross = (outline[1].x() - outline[0].x()) * (outline[2].y() - outline[1].y()) -
                             (outline[1].y() - outline[0].y()) * (outline[2].x() - outline[1].x());
        // A mirror would flip the sign of this cross product of the first two edges, while a
        // rotation keeps it, so a positive value rules out a mirror.
        QVERIFY(cross > 0);
    }

private:
    QImage m_full;
    QImage m_working;
};

VELTARO_TEST_MAIN(TestImageEditRenderer)
#include "test_image_edit_renderer.moc"
