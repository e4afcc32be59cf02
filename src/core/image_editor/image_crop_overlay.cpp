/*
 * Lays a widget over the whole canvas and keeps the crop in fractions of the canvas's pictureRect,
 * which cropOnScreen turns into pixels. A press stores which edges, corner or inside it took
 * (grabAt), the press point and the starting crop. Each move then converts its total pixel offset
 * into fractions and rebuilds the crop from that start through dragged, which keeps the crop in
 * the frame and above the minimum side, and passes it on to shaped when a shape is locked. A
 * release emits cropChanged once if the crop moved. Arrow keys use the same dragged path and emit
 * on every press that changes the crop.
 */
#include "core/image_editor/image_crop_overlay.h"

#include "core/image_editor/image_crop_rotate_state.h"
#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_texts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// How far from an edge a press still takes it, in pixels.
constexpr double grabDistance = 18;
// Length in pixels of each handle stroke, cut to a third of the crop's shorter side.
constexpr double handleLength = 22;
// Each arrow press moves by 1% of the frame's side.
constexpr double keyStep = 0.01;

} // namespace

ImageCropOverlay::ImageCropOverlay(ImageEditCanvas *canvas)
    : QWidget(canvas)
    , m_canvas(canvas)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Tracking lets moves without a button held update the cursor over handles.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(ImageEditorTexts::cropRotate);
    setGeometry(canvas->rect());
    // The filter resizes the overlay with the canvas; the connection below repaints it when the
    // picture moves inside the canvas.
    canvas->installEventFilter(this);
    connect(canvas, &ImageEditCanvas::pictureRectChanged, this, qOverload<>(&QWidget::update));
}

void ImageCropOverlay::setCrop(const QRectF &crop)
{
    m_crop = crop;
    update();
}

void ImageCropOverlay::setShape(std::optional<double> widthOverHeight)
{
    // Only later drags follow the new shape; the current crop is not reshaped here and nothing is
    // repainted.
    m_shape = widthOverHeight;
}

QRectF ImageCropOverlay::cropOnScreen() const
{
    // With a frame at (28, 28) sized 400x300, a crop of (0.25, 0, 0.5, 1) comes out as (128, 28,
    // 200, 300).
    const QRectF frame = m_canvas->pictureRect();
    return QRectF(frame.x() + m_crop.x() * frame.width(), frame.y() + m_crop.y() * frame.height(),
                  m_crop.width() * frame.width(), m_crop.height() * frame.height());
}

int ImageCropOverlay::grabAt(QPointF point) const
{
    const QRectF crop = cropOnScreen();
    // Points more than 18 pixels outside the crop take nothing.
    if (!crop.adjusted(-grabDistance, -grabDistance, grabDistance, grabDistance).contains(point))
        return none;
    int grab = none;
    // Left is tested before right and top before bottom, so on a crop narrower than 36 pixels the
    // left or top edge wins. Any point outside the crop but within the margin lies near at least
    // one edge, so it gets an edge, not inside.
    if (std::abs(point.x() - crop.left()) < grabDistance)
        grab |= left;
    else if (std::abs(point.x() - crop.right()) < grabDistance)
        grab |= right;
    if (std::abs(point.y() - crop.top()) < grabDistance)
        grab |= top;
    else if (std::abs(point.y() - crop.bottom()) < grabDistance)
        grab |= bottom;
    // Inside is only chosen away from every edge.
    if (grab == none && crop.contains(point))
        grab = inside;
    return grab;
}

QRectF ImageCropOverlay::dragged(const QRectF &start, int grab, QPointF delta) const
{
    const double minimum = ImageCropRotateState::minCropSide;
    // A move keeps the size and stops at the frame's sides.
    if (grab == inside) {
        return QRectF(std::clamp(start.x() + delta.x(), 0.0, 1.0 - start.width()),
                      std::clamp(start.y() + delta.y(), 0.0, 1.0 - start.height()), start.width(),
                      start.height());
    }
    double l = start.left();
    double t = start.top();
    double r = start.right();
    double b = start.bottom();
    // Each moved edge stays at least minCropSide from the opposite one. For example, start (0.2,
    // 0.2, 0.6, 0.6) with right dragged by 0.3 gives r = clamp(1.1, 0.2 + minimum, 1) = 1.
    if (grab & left)
        l = std::clamp(start.left() + delta.x(), 0.0, r - minimum);
    if (grab & right)
        r = std::clamp(start.right() + delta.x(), l + minimum, 1.0);
    if (grab & top)
        t = std::clamp(start.top() + delta.y(), 0.0, b - minimum);
    if (grab & bottom)
        b = std::clamp(start.bottom() + delta.y(), t + minimum, 1.0);
    if (!m_shape)
        return QRectF(QPointF(l, t), QPointF(r, b));
    return shaped(l, t, r, b, grab, start);
}

// The locked shape wins over the pointer: the side the user pulls sets the size, the opposite
// corner (or the middle of the opposite edge) stays put, and the frame's edges bound it.
QRectF ImageCropOverlay::shaped(double l, double t, double r, double b, int grab, const QRectF &start) const
{
    // The ratio is in frame fractions (width fraction over height fraction), not pixels.
    const double ratio = *m_shape;
    const bool horizontal = grab & (left | right);
    const bool vertical = grab & (top | bottom);
    double width = r - l;
    double height = b - t;
    // A corner takes whichever side asks for more, so the frame grows to reach the pointer. A
    // pulled left or right edge keeps its width and gets its height from it; a pulled top or
    // bottom edge sets the width.
    if (horizontal && vertical)
        width = std::max(width, height * ratio);
    else if (vertical)
        width = height * ratio;
    // Room from the fixed side or point to the frame's edges.
    const double anchorX = (grab & left) ? start.right() : (grab & right) ? start.left() : start.center().x();
    const double anchorY = (grab & top) ? start.bottom() : (grab & bottom) ? start.top() : start.center().y();
    // On an axis with no pulled edge, the crop grows both ways about its centre, so its room is
    // twice the distance to the nearer side.
    const double roomX = (grab & left)    ? anchorX
                         : (grab & right) ? 1 - anchorX
                                          : 2 * std::min(anchorX, 1 - anchorX);
    const double roomY = (grab & top)      ? anchorY
                         : (grab & bottom) ? 1 - anchorY
                                           : 2 * std::min(anchorY, 1 - anchorY);
    // For example, with ratio 1, right pulled to 0.9, and start (0.2, 0.3, 0.4, 0.4): width =
    // min(0.7, 0.8, 1) = 0.7, height 0.7, x stays 0.2, and y = 0.5 - 0.35 = 0.15.
    width = std::min({width, roomX, roomY * ratio});
    height = width / ratio;
    const double x = (grab & left) ? anchorX - width : (grab & right) ? anchorX : anchorX - width / 2;
    const double y = (grab & top) ? anchorY - height : (grab & bottom) ? anchorY : anchorY - height / 2;
    return QRectF(x, y, width, height);
}

void ImageCropOverlay::updateCursor(QPointF point)
{
    const int grab = grabAt(point);
    if (grab == inside)
        setCursor(Qt::SizeAllCursor);
    else if (grab == (left | top) || grab == (right | bottom))
        setCursor(Qt::SizeFDiagCursor);
    else if (grab == (right | top) || grab == (left | bottom))
        setCursor(Qt::SizeBDiagCursor);
    else if (grab & (left | right))
        setCursor(Qt::SizeHorCursor);
    else if (grab & (top | bottom))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

bool ImageCropOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the overlay covering the canvas. The event is still passed on, not consumed.
    if (watched == m_canvas && event->type() == QEvent::Resize)
        setGeometry(m_canvas->rect());
    return QWidget::eventFilter(watched, event);
}

void ImageCropOverlay::paintEvent(QPaintEvent *)
{
    const QRectF frame = m_canvas->pictureRect();
    // Nothing is drawn until the picture has a size.
    if (frame.isEmpty())
        return;
    const QRectF crop = cropOnScreen();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    // The path's default odd-even fill leaves the crop as a hole, so only the part outside it is
    // darkened.
    outside.addRect(frame);
    outside.addRect(crop);
    painter.fillPath(outside, QColor(0, 0, 0, 150));
    // Thirds, to compose with.
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    // Draws two lines each way, at one and two thirds of the crop.
    for (int i = 1; i < 3; ++i) {
        const double x = crop.left() + crop.width() * i / 3;
        const double y = crop.top() + crop.height() * i / 3;
        painter.drawLine(QPointF(x, crop.top()), QPointF(x, crop.bottom()));
        painter.drawLine(QPointF(crop.left(), y), QPointF(crop.right(), y));
    }
    painter.setPen(QPen(hasFocus() ? QColor(Qt::white) : QColor(255, 255, 255, 220), hasFocus() ? 2 : 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(crop);
    // Corner and edge handles.
    QPen handle(Qt::white, 4, Qt::SolidLine, Qt::SquareCap);
    painter.setPen(handle);
    // Limiting the strokes to a third of each side stops handles from running into each other on a
    // small crop.
    const double reach = std::min({handleLength, crop.width() / 3, crop.height() / 3});
    for (const QPointF &corner : {crop.topLeft(), crop.topRight(), crop.bottomRight(), crop.bottomLeft()}) {
        // Each corner's strokes point inwards along both of its sides.
        const double towardsX = corner.x() == crop.left() ? reach : -reach;
        const double towardsY = corner.y() == crop.top() ? reach : -reach;
        painter.drawLine(corner, corner + QPointF(towardsX, 0));
        painter.drawLine(corner, corner + QPointF(0, towardsY));
    }
    const QPointF middle = crop.center();
    // Edge handles run half the reach either side of each edge's middle.
    painter.drawLine(QPointF(middle.x() - reach / 2, crop.top()),
                     QPointF(middle.x() + reach / 2, crop.top()));
    painter.drawLine(QPointF(middle.x() - reach / 2, crop.bottom()),
                     QPointF(middle.x() + reach / 2, crop.bottom()));
    painter.drawLine(QPointF(crop.left(), middle.y() - reach / 2),
                     QPointF(crop.left(), middle.y() + reach / 2));
    painter.drawLine(QPointF(crop.right(), middle.y() - reach / 2),
                     QPointF(crop.right(), middle.y() + reach / 2));
}

void ImageCropOverlay::mousePressEvent(QMouseEvent *event)
{
    m_grab = grabAt(event->position());
    if (m_grab == none) {
        // Ignored presses pass on to the canvas underneath.
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Each drag is rebuilt from these two, not step by step, so clamps at the frame's edges do not
    // pile up errors.
    m_pressPoint = event->position();
    m_startCrop = m_crop;
}

void ImageCropOverlay::mouseMoveEvent(QMouseEvent *event)
{
    if (m_grab == none) {
        updateCursor(event->position());
        return;
    }
    const QRectF frame = m_canvas->pictureRect();
    // An empty frame would mean dividing by zero.
    if (frame.isEmpty())
        return;
    const QPointF moved = event->position() - m_pressPoint;
    // For example, 40 pixels across a 400-wide frame is 0.1.
    setCrop(dragged(m_startCrop, m_grab, QPointF(moved.x() / frame.width(), moved.y() / frame.height())));
}

void ImageCropOverlay::mouseReleaseEvent(QMouseEvent *)
{
    const bool dragging = m_grab != none;
    m_grab = none;
    // A click with no movement reports nothing.
    if (dragging && m_crop != m_startCrop)
        Q_EMIT cropChanged(m_crop);
}

void ImageCropOverlay::keyPressEvent(QKeyEvent *event)
{
    QPointF delta;
    switch (event->key()) {
    case Qt::Key_Left:
        delta = QPointF(-keyStep, 0);
        break;
    case Qt::Key_Right:
        delta = QPointF(keyStep, 0);
        break;
    case Qt::Key_Up:
        delta = QPointF(0, -keyStep);
        break;
    case Qt::Key_Down:
        delta = QPointF(0, keyStep);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Shift resizes by moving the right and bottom edges; without Shift the crop moves.
    const int grab = (event->modifiers() & Qt::ShiftModifier) ? (right | bottom) : inside;
    const QRectF next = dragged(m_crop, grab, delta);
    // At a frame edge the key changes nothing and nothing is emitted.
    if (next == m_crop)
        return;
    setCrop(next);
    Q_EMIT cropChanged(m_crop);
}
