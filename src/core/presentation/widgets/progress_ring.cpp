#include "core/presentation/widgets/progress_ring.h"

#include <QPainter>

namespace {
constexpr int stepDegrees = 12;
constexpr int frameMilliseconds = 33;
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

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(2.0, m_diameter / 10.0);
    const QRectF circle = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    QColor track = m_color;
    track.setAlphaF(0.2);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(circle);
    painter.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawArc(circle, (90 - m_angle) * 16, -arcDegrees * 16);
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
