/*
 * A see-through widget on which the user drags a line with the left button; on release it emits
 * the line's angle. A press creates m_line, moves stretch its end, and a release clears it and
 * then emits. paintEvent draws the centred hint pill every time, and draws the line with round end
 * dots only while a drag is in progress.
 */
#include "core/image_editor/horizon_straightener_overlay.h"

#include "core/image_editor/image_editor_texts.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {
// Hint pill geometry in pixels: distance from the top edge, inner padding and text size.
constexpr double hintTop = 20;
constexpr double hintPaddingX = 16;
constexpr double hintPaddingY = 8;
constexpr int hintPixelSize = 14;
const QColor hintBackground(0, 0, 0, 160);
// Bright enough to be seen on any picture, teeth and gums included.
const QColor lineColor(0xff, 0xff, 0x00);
constexpr double lineWidth = 2;
constexpr double endRadius = 4;
} // namespace

HorizonStraightenerOverlay::HorizonStraightenerOverlay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("horizonStraightenerOverlay"));
    setAccessibleName(ImageEditorTexts::horizonHint);
    // The picture must show through: only the hint and the line are painted.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::CrossCursor);
}

double HorizonStraightenerOverlay::angleOf(QPointF start, QPointF end)
{
    // With y pointing down, a drag from (0,0) to (10,10) gives 45. The reverse drag, from (10,10)
    // to (0,0), gives -135, which the fold below also turns into 45.
    double degrees = std::atan2(end.y() - start.y(), end.x() - start.x()) * 180 / std::numbers::pi;
    // Exactly 90, a vertical line drawn downwards, stays. -90 becomes 90, so a vertical line reads
    // 90 whichever way it was drawn.
    if (degrees > 90) {
        degrees -= 180;
    } else if (degrees <= -90) {
        degrees += 180;
    }
    return degrees;
}

void HorizonStraightenerOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintHint(painter);
    paintLine(painter);
}

void HorizonStraightenerOverlay::paintHint(QPainter &painter) const
{
    QFont font = painter.font();
    font.setPixelSize(hintPixelSize);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QString &text = ImageEditorTexts::horizonHint;
    const QSizeF pill(metrics.horizontalAdvance(text) + 2 * hintPaddingX,
                      metrics.height() + 2 * hintPaddingY);
    // The pill is centred horizontally; a corner radius of half its height makes fully round ends.
    const QRectF box(QPointF((width() - pill.width()) / 2, hintTop), pill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hintBackground);
    painter.drawRoundedRect(box, pill.height() / 2, pill.height() / 2);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

void HorizonStraightenerOverlay::paintLine(QPainter &painter) const
{
    if (!m_line) {
        return;
    }
    painter.setPen(QPen(lineColor, lineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(m_line->start, m_line->end);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lineColor);
    painter.drawEllipse(m_line->start, endRadius, endRadius);
    painter.drawEllipse(m_line->end, endRadius, endRadius);
}

void HorizonStraightenerOverlay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Both ends start at the press point, so the line grows from there as the mouse moves.
    m_line = Line{event->position(), event->position()};
    update();
}

void HorizonStraightenerOverlay::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_line) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_line->end = event->position();
    update();
}

void HorizonStraightenerOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing any other button leaves a drag in progress untouched.
    if (!m_line || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The end comes from the release position, not from the last move. The line is cleared and
    // repainted before the signal, so a slot already sees an empty overlay.
    const Line line{m_line->start, event->position()};
    m_line.reset();
    update();
    // A click without a drag draws no line: atan2(0, 0) would answer 0, which would read as "the
    // horizon is already level" and record a tilt step for nothing.
    if (line.start != line.end) {
        Q_EMIT angleDrawn(angleOf(line.start, line.end));
    }
}
