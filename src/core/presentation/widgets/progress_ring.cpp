/*
 * Draws a turning arc over a faint full-circle track. A timer that runs only while the ring is
 * shown advances the angle one step per frame and repaints. The static paint and angleAt let other
 * painters draw the same ring at an angle derived from elapsed time.
 */
#include "core/presentation/widgets/progress_ring.h"

#include <QPainter>

namespace {
constexpr int stepDegrees = 12;
constexpr int arcDegrees = 100;
} // namespace

ProgressRing::ProgressRing(int diameter, QColor color, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_color(std::move(color))
{
    setObjectName(QStringLiteral("progressRing"));
    setAccessibleName(QStringLiteral("Chargement en cours"));
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setInterval(frameMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + stepDegrees) % 360;
        update();
    });
}

QSize ProgressRing::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void ProgressRing::paint(QPainter &painter, const QRectF &circle, const QColor &color, int angle)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The pen is a tenth of the diameter and at least 2: a 28-pixel ring gets 2.8, a 16-pixel ring
    // gets 2.
    const qreal pen = qMax(2.0, circle.width() / 10.0);
    const QRectF stroke = circle.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    QColor track = color;
    track.setAlphaF(0.2);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(stroke);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawArc(stroke, (90 - angle) * 16, -arcDegrees * 16);
    painter.restore();
}

int ProgressRing::angleAt(qint64 elapsed)
{
    // Whole frames elapsed times the step, wrapped to 0–359: the same sequence the timer walks.
    return int(elapsed / frameMilliseconds * stepDegrees % 360);
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_color, m_angle);
}

void ProgressRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void ProgressRing::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
