#pragma once

#include <QObject>
#include <QTimer>

// Eases the crop screen's tilt (in radians) from one angle to another after a horizon line was
// drawn: about half a second, in steps the screen applies without history, the last one with.
// It runs on the window's thread and, as a child of the screen, stops when the screen goes.
class TiltAnimation final : public QObject
{
    Q_OBJECT
public:
    static constexpr int steps = 28;
    static constexpr int intervalMs = 18;

    TiltAnimation(double from, double to, QObject *parent);

    // Starts over from the first step when it was already running.
    void start();
    bool isRunning() const { return m_timer.isActive(); }
    // Leaves the tilt where the last step put it; nothing more is emitted.
    void stop();

    // The tilt at `step` of `steps`, eased in and out: `from` at 0, exactly `to` at `steps`.
    static double valueAt(double from, double to, int step);

Q_SIGNALS:
    // Steps 1 to steps − 1.
    void stepped(double tilt);
    // The last step: `to`.
    void finished(double tilt);

private:
    void advance();

    double m_from;
    double m_to;
    int m_step = 0;
    QTimer m_timer;
};
