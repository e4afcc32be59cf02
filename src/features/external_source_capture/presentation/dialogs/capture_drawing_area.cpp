/*
 * Holds one capture and at most one rectangle in view coordinates. The mouse and key handlers work
 * out a new rectangle and hand it to setRectangle, the only place that stores it, repaints and
 * emits rectangleChanged. The picture is placed with CaptureAreaOverlayPainter::rectFor, the same
 * fitting rule CapturePreviewBox uses. Without a capture, presses, drags and keys fall through to
 * QWidget and nothing is drawn.
 */
#include "features/external_source_capture/presentation/dialogs/capture_drawing_area.h"

#include "core/presentation/theme/app_theme_data.h"
#include "features/external_source_capture/presentation/widgets/capture_area_overlay_painter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The rectangle spanned by two corners, whichever way the pointer went.
QRectF spanned(QPointF from, QPointF to)
{
    return QRectF(from, to).normalized();
}
} // namespace

CaptureDrawingArea::CaptureDrawingArea(QWidget *parent)
    : QWidget(parent)
{
    // Strong focus lets both Tab and a click give it the keyboard, which the arrow and Enter
    // handling needs.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CaptureDrawingArea::setCapture(const QImage &capture)
{
    m_capture = capture;
    update();
}

void CaptureDrawingArea::clearRectangle()
{
    // Dropping the pending press means a drag already under way draws nothing more until the
    // button goes down again.
    m_pressedAt.reset();
    setRectangle(std::nullopt);
}

QRectF CaptureDrawingArea::pictureFrame() const
{
    // With no capture the image size is 0 × 0, so rectFor spreads the unit area over the whole
    // view and the frame is the widget itself.
    return CaptureAreaOverlayPainter::rectFor(CaptureAreaEntity(0, 0, 1, 1), m_capture.size(), size());
}

QSize CaptureDrawingArea::sizeHint() const
{
    return QSize(640, 400);
}

void CaptureDrawingArea::setRectangle(std::optional<QRectF> rectangle)
{
    // Equal rectangles neither repaint nor emit, so listeners re-check their state only on real
    // changes.
    if (rectangle == m_rectangle)
        return;
    m_rectangle = rectangle;
    update();
    Q_EMIT rectangleChanged();
}

void CaptureDrawingArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_capture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureFrame(), m_capture);
    }
    if (m_rectangle) {
        painter.fillRect(*m_rectangle, tintColor());
        painter.setPen(QPen(borderColor(), 2));
        painter.drawRect(*m_rectangle);
    }
    if (hasFocus()) {
        painter.setPen(QPen(AppThemeData::primaryFocusColor(), 2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void CaptureDrawingArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_capture.isNull())
        return QWidget::mousePressEvent(event);
    // Only the point is kept, so a click without movement leaves any earlier rectangle as it was.
    m_pressedAt = event->position();
}

void CaptureDrawingArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_capture.isNull())
        return QWidget::mouseMoveEvent(event);
    // The drag starts with a 1 × 1 rectangle where the button went down.
    const std::optional<QRectF> start =
        m_pressedAt ? std::make_optional(QRectF(*m_pressedAt, QSizeF(1, 1))) : m_rectangle;
    // Cleared after the first move, so later moves of the same drag take their start from
    // m_rectangle.
    m_pressedAt.reset();
    if (!start)
        return;
    // Its top-left corner stays and the pointer gives the other one, so a drag to the left or
    // upwards moves that corner along.
    setRectangle(spanned(start->topLeft(), event->position()));
}

void CaptureDrawingArea::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressedAt.reset();
    QWidget::mouseReleaseEvent(event);
}

void CaptureDrawingArea::keyPressEvent(QKeyEvent *event)
{
    if (m_capture.isNull())
        return QWidget::keyPressEvent(event);
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Example: a 400 × 200 frame at (100, 50) gives a 100 × 25 rectangle at (250, 137.5),
        // centred on (300, 150).
        const QRectF frame = pictureFrame();
        setRectangle(QRectF(frame.center() - QPointF(frame.width() / 8, frame.height() / 16),
                            QSizeF(frame.width() / 4, frame.height() / 8)));
        return;
    }
    QPointF step;
    if (key == Qt::Key_Left)
        step = QPointF(-1, 0);
    else if (key == Qt::Key_Right)
        step = QPointF(1, 0);
    else if (key == Qt::Key_Up)
        step = QPointF(0, -1);
    else if (key == Qt::Key_Down)
        step = QPointF(0, 1);
    // Other keys, such as Tab, and arrows with no rectangle yet go to QWidget, so focus moves keep
    // working.
    if (step.isNull() || !m_rectangle)
        return QWidget::keyPressEvent(event);
    if (event->modifiers() & Qt::ControlModifier)
        step *= 10;
    QRectF moved = *m_rectangle;
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift resizes from the top-left corner, and neither side drops below 1: Shift+Left on a
        // rectangle 1 wide leaves it unchanged.
        moved.setWidth(std::max(1.0, moved.width() + step.x()));
        moved.setHeight(std::max(1.0, moved.height() + step.y()));
    } else {
        moved.translate(step);
    }
    setRectangle(moved);
}
