#include "core/image_editor/tilt_ruler_slider.h"

#include "core/image_editor/image_editor_texts.h"
#include "core/presentation/theme/app_theme_data.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Ticks every two degrees; the tens (and zero) stand out so that the eye finds its way.
constexpr int tickSpacing = 2;
constexpr int majorSpacing = 10;
constexpr double majorWidth = 1.5;
constexpr double majorHeight = 16;
constexpr double minorWidth = 1;
constexpr double minorHeight = 12;
constexpr double minorOpacity = 0.6;
constexpr double currentWidth = 3;
constexpr double currentHeight = 20;
// The ticks hang around this line; the value is written above it, clear of the marker.
constexpr double axisY = 32;
constexpr double labelGap = 2;
constexpr int labelPixelSize = 12;
constexpr int preferredWidth = 500;
constexpr int narrowestWidth = 120;

void drawVerticalLine(QPainter &painter, double x, double height, double width, const QColor &color)
{
    painter.fillRect(QRectF(x - width / 2, axisY - height / 2, width, height), color);
}
} // namespace

TiltRulerSlider::TiltRulerSlider(double value, double minimum, double maximum, double step, QWidget *parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_maximum(std::max(minimum, maximum))
    , m_step(step)
    , m_value(clamped(value))
{
    setObjectName(QStringLiteral("tiltRulerSlider"));
    setAccessibleName(ImageEditorTexts::tilt);
    setFixedHeight(rulerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // It lies over the editor's dark gradient, which must show between the ticks.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::SizeHorCursor);
}

void TiltRulerSlider::setValue(double degrees)
{
    place(degrees);
}

bool TiltRulerSlider::place(double degrees)
{
    const double value = clamped(degrees);
    if (value == m_value) {
        return false;
    }
    m_value = value;
    update();
    return true;
}

double TiltRulerSlider::valueAt(double x, double width, double minimum, double maximum)
{
    // A ruler with no width has no place to point at; its start is as good as any.
    const double fraction = width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0.0;
    return fraction * (maximum - minimum) + minimum;
}

QSize TiltRulerSlider::sizeHint() const
{
    return {preferredWidth, rulerHeight};
}

QSize TiltRulerSlider::minimumSizeHint() const
{
    return {narrowestWidth, rulerHeight};
}

double TiltRulerSlider::clamped(double degrees) const
{
    return std::clamp(degrees, m_minimum, m_maximum);
}

double TiltRulerSlider::xOf(double degrees) const
{
    const double range = m_maximum - m_minimum;
    return range > 0 ? (degrees - m_minimum) / range * width() : 0.0;
}

void TiltRulerSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTicks(painter);
    paintCurrent(painter);
    paintLabel(painter);
    if (hasFocus()) {
        // Keyboard users must see where they are; the editor is dark, so a light outline.
        painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

void TiltRulerSlider::paintTicks(QPainter &painter) const
{
    QColor minor(Qt::gray);
    minor.setAlphaF(minorOpacity);
    // The ends themselves carry no tick: half of it would be cut off by the edge.
    const int first = int(std::floor(m_minimum / tickSpacing)) * tickSpacing + tickSpacing;
    for (int angle = first; angle < m_maximum; angle += tickSpacing) {
        const bool major = angle % majorSpacing == 0;
        drawVerticalLine(painter, xOf(angle), major ? majorHeight : minorHeight,
                         major ? majorWidth : minorWidth, major ? QColor(Qt::white) : minor);
    }
}

void TiltRulerSlider::paintCurrent(QPainter &painter) const
{
    drawVerticalLine(painter, xOf(m_value), currentHeight, currentWidth, AppThemeData::primaryColor());
}

void TiltRulerSlider::paintLabel(QPainter &painter) const
{
    QFont font = painter.font();
    font.setPixelSize(labelPixelSize);
    font.setBold(true);
    painter.setFont(font);
    const QString text = QString::number(std::lround(m_value));
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(text);
    // Centred over the marker, but kept whole at either end of the ruler.
    const double left = std::clamp(xOf(m_value) - textWidth / 2, 0.0, std::max(0.0, width() - textWidth));
    const double bottom = axisY - currentHeight / 2 - labelGap;
    const QRectF box(left, bottom - metrics.height(), textWidth, metrics.height());
    // A soft shadow keeps the white figure readable over a light picture.
    painter.setPen(QColor(0, 0, 0, 60));
    for (const QPointF offset : {QPointF(-1, 1), QPointF(1, 1), QPointF(0, 2), QPointF(0, 0)}) {
        painter.drawText(box.translated(offset), Qt::AlignCenter, text);
    }
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

double TiltRulerSlider::valueUnder(const QMouseEvent &event) const
{
    return valueAt(event.position().x(), width(), m_minimum, m_maximum);
}

void TiltRulerSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    place(valueUnder(*event));
    // A tap always answers, even on the current value, as the start of a gesture.
    Q_EMIT changed(m_value);
}

void TiltRulerSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Past either end the value stays put: no need to tilt the picture again to the same angle.
    if (place(valueUnder(*event))) {
        Q_EMIT changed(m_value);
    }
}

void TiltRulerSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    Q_EMIT changeEnded(m_value);
}

int TiltRulerSlider::directionOf(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Left:
        return -1;
    case Qt::Key_Right:
        return 1;
    default:
        return 0;
    }
}

void TiltRulerSlider::keyPressEvent(QKeyEvent *event)
{
    const int direction = directionOf(*event);
    if (direction == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (place(m_value + direction * m_step)) {
        m_keyMoved = true;
        Q_EMIT changed(m_value);
    }
}

void TiltRulerSlider::keyReleaseEvent(QKeyEvent *event)
{
    // A key held down repeats its press; the history gets one step when it is let go, as after a
    // drag, not one per repetition.
    if (directionOf(*event) == 0 || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (m_keyMoved) {
        m_keyMoved = false;
        Q_EMIT changeEnded(m_value);
    }
}
