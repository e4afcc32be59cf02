/*
 * Tests TiltAnimation, which moves a tilt from a start value to a target on a timer: it emits
 * stepped for each value in between and finished with the target itself. valueAt is checked as a
 * pure function of the step. The running tests use RecordedAnimation, whose spies record every
 * emission, to cover direction, stopping, restarting, and the animation being deleted with the
 * object that owns it.
 */
#include "core/image_editor/tilt_animation.h"
#include "support/isolated_user_folders.h"

#include <QPointer>
#include <QSignalSpy>

#include <cmath>

namespace {
// Long enough for the whole animation many times over; only a failure waits this long.
constexpr int patience = 5000;
// Several timer intervals: had anything been left running, it would have fired by then.
constexpr int settle = 10 * TiltAnimation::intervalMs;

// Collects the first argument of each recorded emission as a double, in emission order.
QList<double> tiltsOf(const QSignalSpy &spy)
{
    QList<double> tilts;
    for (const QList<QVariant> &arguments : spy) {
        tilts << arguments.at(0).toDouble();
    }
    return tilts;
}
// An animation of a screen, with what it tells recorded.
struct RecordedAnimation
{
    // The screen is declared before the animation that takes it as parent, so it is built first
    // and destroyed last; the animation leaves the screen's children when destroyed, and the
    // screen never deletes it a second time.
    RecordedAnimation(double from, double to)
        : animation(from, to, &screen)
    {}

    QObject screen;
    TiltAnimation animation;
    // The spies follow the animation in declaration order, so the object they watch exists when
    // they connect.
    QSignalSpy stepped{&animation, &TiltAnimation::stepped};
    QSignalSpy finished{&animation, &TiltAnimation::finished};
};
} // namespace

class TestTiltAnimation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valueAt_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("expected");
        // Steps before 0 and past the last step are held at the start and target values.
        QTest::newRow("before the start") << -1 << 0.1;
        QTest::newRow("start") << 0 << 0.1;
        QTest::newRow("half way is half way") << TiltAnimation::steps / 2 << 0.2;
        // Expected as 4t³ of the 0.2 range at t = 3/28, far less than 3/28 of the way, so the
        // curve starts slowly.
        QTest::newRow("slow at first") << 3 << 0.1 + 0.2 * 4 * std::pow(3.0 / 28, 3);
        QTest::newRow("end") << TiltAnimation::steps << 0.3;
        QTest::newRow("past the end") << TiltAnimation::steps + 5 << 0.3;
    }
    void valueAt()
    {
        QFETCH(int, step);
        QFETCH(double, expected);
        QCOMPARE(TiltAnimation::valueAt(0.1, 0.3, step), expected);
    }

    void runsEveryStepThenFinishesAtTheTarget_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::newRow("upwards") << -0.1 << 0.3;
        QTest::newRow("downwards") << 0.5 << -0.2;
    }
    void runsEveryStepThenFinishesAtTheTarget()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        RecordedAnimation recorded(from, to);
        // The references keep the names used in the tests while the members stay inside one
        // object.
        auto &[screen, animation, stepped, finished] = recorded;
        QVERIFY(!animation.isRunning());
        animation.start();
        QVERIFY(animation.isRunning());
        QVERIFY(finished.wait(patience));
        QVERIFY(!animation.isRunning());

        const QList<double> tilts = tiltsOf(stepped);
        // One stepped emission fewer than there are steps, because the last step is reported by
        // finished.
        QCOMPARE(tilts.size(), TiltAnimation::steps - 1);
        const double direction = to > from ? 1 : -1;
        double previous = from;
        for (const double tilt : tilts) {
            // Each value moves strictly toward the target from the one before, whichever way the
            // target lies.
            QVERIFY2((tilt - previous) * direction > 0, qPrintable(QString::number(tilt)));
            previous = tilt;
        }
        // The last stepped value is still short of the target.
        QVERIFY((to - previous) * direction > 0);
        QCOMPARE(tiltsOf(finished), QList<double>({to}));
        // Exactly the target, not a rounding away from it: the last step is recorded in history.
        QVERIFY(finished.at(0).at(0).toDouble() == to);
    }

    void stopLeavesTheTiltWhereItWas()
    {
        RecordedAnimation recorded(0, 0.5);
        auto &[screen, animation, stepped, finished] = recorded;
        animation.start();
        // Stops after at least one step; waiting several intervals then shows no further step and
        // no finished.
        QVERIFY(stepped.wait(patience));
        animation.stop();
        QVERIFY(!animation.isRunning());
        const qsizetype steps = stepped.count();
        QTest::qWait(settle);
        QCOMPARE(stepped.count(), steps);
        QCOMPARE(finished.count(), 0);
    }

    void screenGoingMidRunStopsIt()
    {
        // The owner is on the heap so that it can be deleted mid-run; the QPointer turns null once
        // the animation goes with it.
        auto *screen = new QObject;
        QPointer<TiltAnimation> animation = new TiltAnimation(0, 0.5, screen);
        int heard = 0;
        QObject listener;
        // The lambdas run in the listener's context, so they count emissions without touching the
        // deleted animation.
        connect(animation, &TiltAnimation::stepped, &listener, [&] { ++heard; });
        connect(animation, &TiltAnimation::finished, &listener, [&] { ++heard; });
        animation->start();
        QTRY_VERIFY_WITH_TIMEOUT(heard > 0, patience);
        delete screen;
        QVERIFY(animation.isNull());
        const int before = heard;
        QTest::qWait(settle);
        QCOMPARE(heard, before);
    }

    void startAgainBeginsFromTheFirstStep()
    {
        RecordedAnimation recorded(0, 1);
        auto &[screen, animation, stepped, finished] = recorded;
        animation.start();
        QVERIFY(stepped.wait(patience));
        const qsizetype before = stepped.count();
        // Starting while running begins again: a full run of emissions follows, and the first new
        // value is step 1 from the start.
        animation.start();
        QVERIFY(finished.wait(patience));
        QCOMPARE(stepped.count(), before + TiltAnimation::steps - 1);
        QCOMPARE(stepped.at(before).at(0).toDouble(), TiltAnimation::valueAt(0, 1, 1));
    }
};

VELTARO_TEST_MAIN(TestTiltAnimation)
#include "test_tilt_animation.moc"
