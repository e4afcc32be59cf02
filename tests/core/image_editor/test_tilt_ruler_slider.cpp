/*
 * Tests TiltRulerSlider, a horizontal ruler that maps a pointer's x position to degrees between a
 * minimum and a maximum. It reports each new value through changed and the end of each gesture
 * through changeEnded. RecordedRuler builds a −45° to 45° ruler 450 pixels wide and spies on both
 * signals; carried compares what they recorded, and holdKey replays what the window system sends
 * for a held key. The tests cover the pure mapping, quiet clamping in setValue, drags, taps, arrow
 * keys and key repeat, keyboard focus, and painted pixels.
 */
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/tilt_ruler_slider.h"
#include "core/presentation/theme/app_theme_data.h"
#include "support/isolated_user_folders.h"

#include <QKeyEvent>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>

namespace {
// 450 pixels over the 90° from −45 to 45; degrees at x are x / 5 − 45.
constexpr int rulerWidth = 450; // 5 pixels a degree

// The degrees a signal carried, each within a hair of the expected ones: they come out of a
// division by the width.
bool carried(const QSignalSpy &spy, const QList<double> &expected)
{
    // Gathers the first argument of each emission, then requires the same count and each value
    // within 1e-9 of the expected one; on a mismatch, both lists are logged.
    QList<double> degrees;
    for (const QList<QVariant> &arguments : spy) {
        degrees << arguments.at(0).toDouble();
    }
    const bool same = degrees.size() == expected.size() &&
                      std::equal(degrees.begin(), degrees.end(), expected.begin(),
                                 [](double a, double b) { return std::abs(a - b) < 1e-9; });
    if (!same) {
        qWarning() << "carried" << degrees << "instead of" << expected;
    }
    return same;
}

// A ruler five pixels a degree, with what it tells recorded.
struct RecordedRuler
{
    // The value is clamped into −45…45 on construction, and the step only matters for keys; the
    // size is set explicitly because the ruler is sometimes never shown.
    explicit RecordedRuler(double value, double step = 1)
        : ruler(value, -45, 45, step)
    {
        ruler.resize(rulerWidth, TiltRulerSlider::rulerHeight);
    }

    TiltRulerSlider ruler;
    QSignalSpy changed{&ruler, &TiltRulerSlider::changed};
    QSignalSpy ended{&ruler, &TiltRulerSlider::changeEnded};
};

// What the window system sends while an arrow key is held: repeated press and release pairs
// marked as repeats, then the real release.
void holdKey(QWidget &widget, Qt::Key key, int repeats)
{
    // Each event carries the autoRepeat flag and is delivered at once with sendEvent, so the ruler
    // sees the exact sequence.
    const auto send = [&](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&widget, &event);
    };
    // One real press, then a repeated release/press pair for each repeat, then the real release:
    // with 3 repeats that makes 4 presses.
    send(QEvent::KeyPress, false);
    for (int i = 0; i < repeats; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
}
} // namespace

class TestTiltRulerSlider : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valueAt_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("expected");
        // Maps x / width across the range and clamps to the ends; a zero width gives the minimum
        // rather than a division result.
        QTest::newRow("left end") << 0.0 << 500.0 << -45.0 << 45.0 << -45.0;
        QTest::newRow("right end") << 500.0 << 500.0 << -45.0 << 45.0 << 45.0;
        QTest::newRow("middle") << 250.0 << 500.0 << -45.0 << 45.0 << 0.0;
        // 126 / 500 × 90 − 45 = 22.68 − 45 = −22.32, left unrounded even though the step is 1.
        QTest::newRow("quarter, not rounded to the step") << 126.0 << 500.0 << -45.0 << 45.0 << -22.32;
        QTest::newRow("left of the ruler") << -30.0 << 500.0 << -45.0 << 45.0 << -45.0;
        QTest::newRow("right of the ruler") << 900.0 << 500.0 << -45.0 << 45.0 << 45.0;
        QTest::newRow("other range") << 25.0 << 100.0 << 0.0 << 10.0 << 2.5;
        QTest::newRow("no width") << 10.0 << 0.0 << -45.0 << 45.0 << -45.0;
    }
    void valueAt()
    {
        QFETCH(double, x);
        QFETCH(double, width);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, expected);
        QCOMPARE(TiltRulerSlider::valueAt(x, width, minimum, maximum), expected);
    }

    void valueIsClampedAndSetQuietly()
    {
        // 60 is clamped to 45 on construction; setValue clamps too, and neither emits anything.
        RecordedRuler recorded(60);
        auto &[ruler, changed, ended] = recorded;
        QCOMPARE(ruler.value(), 45.0);
        QCOMPARE(ruler.accessibleName(), ImageEditorTexts::tilt);
        ruler.setValue(-80);
        QCOMPARE(ruler.value(), -45.0);
        ruler.setValue(12.5);
        QCOMPARE(ruler.value(), 12.5);
        QCOMPARE(changed.count() + ended.count(), 0);
    }

    void dragFollowsThePointerAndEndsOnce()
    {
        RecordedRuler recorded(0);
        auto &[ruler, changed, ended] = recorded;
        ruler.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ruler));

        // Press at x 113: 113 / 5 − 45 = −22.4. The move to 301 gives 60.2 − 45 = 15.2, and 600
        // lies past 450, so it is held at 45.
        QTest::mousePress(&ruler, Qt::LeftButton, {}, QPoint(113, 24));
        QTest::mouseMove(&ruler, QPoint(301, 30)); // the height does not matter
        QTest::mouseMove(&ruler, QPoint(600, 24)); // beyond the end: held at the maximum
        // Still 45, so no new changed is emitted, and nothing ends before the release.
        QTest::mouseMove(&ruler, QPoint(700, 24)); // still there: nothing new to tell
        QCOMPARE(ended.count(), 0);
        QTest::mouseRelease(&ruler, Qt::LeftButton, {}, QPoint(700, 24));

        QVERIFY(carried(changed, {-22.4, 15.2, 45.0}));
        QVERIFY(carried(ended, {45.0}));
        QCOMPARE(ruler.value(), 45.0);
    }

    void tapChangesAndEnds()
    {
        RecordedRuler recorded(0);
        auto &[ruler, changed, ended] = recorded;
        ruler.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ruler));
        // 275 / 5 − 45 = 10; a press and release in one place gives one change and one end.
        QTest::mouseClick(&ruler, Qt::LeftButton, {}, QPoint(275, 24));
        QVERIFY(carried(changed, {10.0}));
        QVERIFY(carried(ended, {10.0}));
    }

    void arrowKeysMoveByTheStep_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("signals"); // each of changed and changeEnded
        // With a step of 1.5: 0 goes to 1.5; 10.2 goes to 8.7 without snapping; 44 + 1.5 is
        // clamped to 45; at −45 a left arrow changes nothing and emits nothing; Up is left to the
        // base class.
        QTest::newRow("right") << 0.0 << int(Qt::Key_Right) << 1.5 << 1;
        QTest::newRow("left keeps the fraction") << 10.2 << int(Qt::Key_Left) << 8.7 << 1;
        QTest::newRow("clamped at the end") << 44.0 << int(Qt::Key_Right) << 45.0 << 1;
        QTest::newRow("already at the end") << -45.0 << int(Qt::Key_Left) << -45.0 << 0;
        QTest::newRow("other keys are the parent's") << 0.0 << int(Qt::Key_Up) << 0.0 << 0;
    }
    void arrowKeysMoveByTheStep()
    {
        QFETCH(double, start);
        QFETCH(int, key);
        QFETCH(double, expected);
        QFETCH(int, signals);
        RecordedRuler recorded(start, 1.5);
        auto &[ruler, changed, ended] = recorded;
        QTest::keyClick(&ruler, Qt::Key(key));
        QCOMPARE(ruler.value(), expected);
        QCOMPARE(changed.count(), signals);
        QCOMPARE(ended.count(), signals);
        if (signals > 0) {
            QCOMPARE(ended.at(0).at(0).toDouble(), expected);
        }
    }

    void heldKeyEndsOnceWhenLetGo()
    {
        RecordedRuler recorded(0);
        auto &[ruler, changed, ended] = recorded;
        // Four presses each move the value 1° left; only the final real release ends the change,
        // and it ends at −4.
        holdKey(ruler, Qt::Key_Left, 3);
        QVERIFY(carried(changed, {-1.0, -2.0, -3.0, -4.0}));
        QVERIFY(carried(ended, {-4.0}));
    }

    void reachableByKeyboard()
    {
        QWidget window;
        // The ruler sits in a shown, active window, because focus is only taken inside an active
        // window.
        TiltRulerSlider ruler(0, -45, 45, 1, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ruler.setFocus(Qt::TabFocusReason);
        QVERIFY(ruler.hasFocus());
    }

    // The marker stands where the value is, in the primary colour; the ticks around it are long
    // and white at the tens, short and translucent grey otherwise, with the picture showing between.
    void markerAndTicksAreDrawnInPlace()
    {
        // The ruler is grabbed without being shown; column 225 is 0°, 235 is 2° and 230 is 1°.
        RecordedRuler recorded(9); // at (9 + 45) × 5 = 270; a tick of angle a at (a + 45) × 5
        const QImage image = recorded.ruler.grab().toImage();
        const int axis = 32;
        // Row 25 is reached only by the long ticks, so a short tick must be transparent there.
        const int majorOnly = axis - 7; // above the short ticks, within the long ones
        QCOMPARE(image.pixelColor(270, axis).rgba(), AppThemeData::primaryColor().rgba());
        const QColor major = image.pixelColor(225, majorOnly); // 0°
        QVERIFY(major.alpha() > 0);
        QVERIFY(major.red() > 240 && major.green() > 240 && major.blue() > 240);
        const QColor minor = image.pixelColor(235, axis); // 2°
        // A short tick is partly transparent, and fainter than a long one.
        QVERIFY(minor.alpha() > 0 && minor.alpha() < 255);
        QVERIFY(minor.alpha() < major.alpha());
        QCOMPARE(image.pixelColor(235, majorOnly).alpha(), 0);
        QCOMPARE(image.pixelColor(230, axis).alpha(), 0); // 1°: no tick
    }
};

VELTARO_TEST_MAIN(TestTiltRulerSlider)
#include "test_tilt_ruler_slider.moc"
