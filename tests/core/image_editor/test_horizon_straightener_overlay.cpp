/*
 * Checks the horizon overlay on its own. The static angleOf turns a drawn line into a tilt in
 * degrees that does not depend on which end was drawn first, with straight up read as 90. A
 * left-button drag draws a yellow line and a start dot, and the release emits angleDrawn once. A
 * click, or a right button, emits nothing. Keys the overlay does not handle, Escape among them,
 * reach the parent widget.
 */
#include "core/image_editor/horizon_straightener_overlay.h"
#include "core/image_editor/image_editor_texts.h"
#include "support/isolated_user_folders.h"

#include <QKeyEvent>
#include <QSignalSpy>

#include <cmath>
#include <numbers>

namespace {
// The end of a line `length` long from `start` at `degrees` in screen coordinates (y down).
QPointF towards(QPointF start, double degrees, double length = 100)
{
    // Screen y grows downwards, so a positive angle points below the horizontal: towards((200,
    // 150), 60) gives about (250, 236.6), since cos 60° is 0.5 and sin 60° is about 0.866.
    const double radians = degrees * std::numbers::pi / 180;
    return start + QPointF(std::cos(radians), std::sin(radians)) * length;
}

bool isYellow(QColor colour)
{
    // Loose bounds, so antialiased pixels at the line's edge still count; pure yellow (255, 255,
    // 0) passes and a dark or grey picture does not.
    return colour.red() > 200 && colour.green() > 200 && colour.blue() < 60;
}

// The editor behind the overlay: it takes the keys the overlay leaves alone.
class KeyRecorder : public QWidget
{
public:
    // Every key that reaches this widget, in the order it came.
    QList<int> keys;

protected:
    // Records the key and stops there, so a key that reaches the overlay's parent shows up in
    // keys.
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};
} // namespace

class TestHorizonStraightenerOverlay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a start, an end and the tilt angleOf must report; rows drawn leftwards check
    // that the line is read as if drawn rightwards.
    void angleOf_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<double>("expected");
        const QPointF origin(200, 150);
        QTest::newRow("level") << origin << origin + QPointF(100, 0) << 0.0;
        QTest::newRow("60° down to the right") << origin << towards(origin, 60) << 60.0;
        QTest::newRow("10° below the horizontal") << origin << towards(origin, 10) << 10.0;
        QTest::newRow("10° above the horizontal") << origin << towards(origin, -10) << -10.0;
        QTest::newRow("straight down") << origin << origin + QPointF(0, 80) << 90.0;
        // A vertical line has two readings, 90 and −90, and both fold to 90.
        QTest::newRow("straight up: −90 is 90") << origin << origin + QPointF(0, -80) << 90.0;
        QTest::newRow("leftwards level") << origin << origin - QPointF(100, 0) << 0.0;
        // The end lies at 170°, (−98.5, 17.4) from the start; read from right to left that is a
        // 10° rise, hence −10.
        QTest::newRow("leftwards, going down") << origin << towards(origin, 170) << -10.0;
        QTest::newRow("leftwards, going up") << origin << towards(origin, -135) << 45.0;
        // The same 10° line with its ends swapped must give the same answer.
        QTest::newRow("drawn either way, the same line") << towards(origin, 10) << origin << 10.0;
    }
    void angleOf()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(double, expected);
        // QCOMPARE on doubles allows tiny rounding differences, so trig results such as
        // 60.0000000001 still match.
        QCOMPARE(HorizonStraightenerOverlay::angleOf(start, end), expected);
    }

    // While the user drags, the line shows over the picture; at release the angle goes out once
    // and the line is gone, the hint staying.
    void dragDrawsTheLineThenTellsTheAngle()
    {
        HorizonStraightenerOverlay overlay;
        overlay.resize(600, 400);
        overlay.show();
        // The widget must be shown and exposed before grab() paints it and before the simulated
        // mouse events land.
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        // When nothing is being drawn, the accessible name is the hint text.
        QCOMPARE(overlay.accessibleName(), ImageEditorTexts::horizonHint);
        QSignalSpy drawn(&overlay, &HorizonStraightenerOverlay::angleDrawn);

        // Pressing at (100, 300) and moving to (300, 300) gives a level line along y = 300, so
        // (200, 300) lies on it.
        QTest::mousePress(&overlay, Qt::LeftButton, {}, QPoint(100, 300));
        QTest::mouseMove(&overlay, QPoint(300, 300));
        const QImage during = overlay.grab().toImage();
        QVERIFY(isYellow(during.pixelColor(200, 300)));
        // Three pixels below the start is inside the start dot's radius of 4.
        QVERIFY(isYellow(during.pixelColor(100, 303))); // the dot at the start, radius 4
        // Nothing is emitted while the button is still down.
        QCOMPARE(drawn.count(), 0);

        // The release point sets the far end, not the last move: (100, 300) to (400, 200) is dx
        // 300 and dy −100, so atan2(−100, 300) gives −18.43°.
        QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(400, 200));
        QCOMPARE(drawn.count(), 1);
        QCOMPARE(drawn.at(0).at(0).toDouble(), -18.43494882292201); // atan(100 / 300)
        const QImage after = overlay.grab().toImage();
        // Once the button is released, the line is no longer painted.
        QVERIFY(!isYellow(after.pixelColor(200, 300)));
        QVERIFY(after.pixelColor(300, 30).alpha() > 0); // the hint's pill, 20 below the top
        // Above the hint the overlay is fully transparent, so the picture behind it shows through.
        QCOMPARE(after.pixelColor(300, 10).alpha(), 0);
    }

    // A click is no line: atan2(0, 0) would read as a level horizon.
    void clickWithoutDragTellsNothing()
    {
        HorizonStraightenerOverlay overlay;
        overlay.resize(600, 400);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QSignalSpy drawn(&overlay, &HorizonStraightenerOverlay::angleDrawn);
        // Pressing and releasing at the same point makes a line of zero length, which must be
        // ignored.
        QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(250, 250));
        // The right button never draws.
        QTest::mouseClick(&overlay, Qt::RightButton, {}, QPoint(250, 250));
        QCOMPARE(drawn.count(), 0);
    }

    void escapeIsLeftToTheEditor()
    {
        KeyRecorder editor;
        // The editor is the overlay's parent and deletes it; key events the overlay ignores go on
        // to it.
        auto *overlay = new HorizonStraightenerOverlay(&editor);
        editor.resize(300, 200);
        // The overlay does not follow its parent's size by itself, so the test sizes it.
        overlay->resize(editor.size());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::keyClick(overlay, Qt::Key_Escape);
        // The editor received exactly one key, and that key is Escape.
        QCOMPARE(editor.keys, QList<int>({Qt::Key_Escape}));
    }
};

VELTARO_TEST_MAIN(TestHorizonStraightenerOverlay)
#include "test_horizon_straightener_overlay.moc"
