#include "core/image_editor/tilt_animation.h"

#include <QEasingCurve>

TiltAnimation::TiltAnimation(double from, double to, QObject *parent)
    : QObject(parent)
    , m_from(from)
    , m_to(to)
    , m_timer(this)
{
    m_timer.setInterval(intervalMs);
    // A precise timer: the coarse default may stretch 18 ms to 20 and the half second with it.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TiltAnimation::advance);
}

void TiltAnimation::start()
{
    m_step = 0;
    m_timer.start();
}

void TiltAnimation::stop()
{
    m_timer.stop();
}

double TiltAnimation::valueAt(double from, double to, int step)
{
    if (step <= 0) {
        return from;
    }
    // The end is `to` itself, not from + (to − from) × 1, which rounding may miss by a hair.
    if (step >= steps) {
        return to;
    }
    static const QEasingCurve curve(QEasingCurve::InOutCubic);
    return from + (to - from) * curve.valueForProgress(double(step) / steps);
}

void TiltAnimation::advance()
{
    ++m_step;
    if (m_step < steps) {
        Q_EMIT stepped(valueAt(m_from, m_to, m_step));
        return;
    }
    // Stopped before telling: whoever listens may delete the animation.
    m_timer.stop();
    Q_EMIT finished(m_to);
}
