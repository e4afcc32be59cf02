/*
 * A widget laid over the canvas that finds the text layer under a press, draws a dashed box round
 * the picked one and puts three handle buttons at that box's corners. A move starts in
 * mousePressEvent and a turn-and-resize starts in the filter on the rotate handle; both copy the
 * picked layer into m_startLayer. Each pointer move then builds a new layer from that copy and
 * puts it into the canvas state through showLive. finishGesture reports it once through
 * layerChanged. The arrow keys on the rotate handle change the layer and report at once.
 * m_selected is checked against the canvas state whenever it is set.
 */
#include "core/image_editor/image_text_layer_selection.h"

#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_style.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_text_layout.h"
#include "core/presentation/widgets/app_icons.h"

#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Handle buttons are this many pixels square; the stylesheet's radius of half the side makes them
// round.
constexpr int handleSide = 28;
// The box is drawn, and its handles set, this far outside the text's own box.
constexpr double boxPadding = 6;
// Farther out than the painted box (6), so the handles sit just beyond its corners.
constexpr double handleOffset = 12;
// A press that moves less than this is a tap: it selects and records nothing.
constexpr double dragThreshold = 4;
// Limits of the scale, kept both by the drag and by the Up and Down keys.
constexpr double minimumScale = 0.2;
constexpr double maximumScale = 12;
// Five degrees per arrow press; the scale step is ten per cent, so Up then Down comes back to the
// same scale unless a limit clipped it.
constexpr double keyRotation = std::numbers::pi / 36;
constexpr double keyScale = 1.1;

// A round, hidden button that is a child of the selection widget; placeHandles shows it and moves
// it once a text is picked.
QToolButton *handle(AppIcons::Name icon, const QString &label, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(AppIcons::icon(icon, Qt::white));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setFixedSize(handleSide, handleSide);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid white;"
                                         " border-radius: %2px; padding: 0; }"
                                         "QToolButton:hover, QToolButton:focus { background: %3; }")
                              .arg(ImageEditorStyle::surface().name())
                              .arg(handleSide / 2)
                              .arg(ImageEditorStyle::activeItem().name()));
    button->hide();
    return button;
}

// The corners of the outline moved away from its centre by `distance`.
QPolygonF widened(const QPolygonF &box, double distance)
{
    // An empty outline (nothing picked) is returned as it is, so callers can test for emptiness.
    if (box.size() < 4)
        return box;
    // Corners 0 and 2 are opposite, so their midpoint is the box's centre even when the box is
    // turned.
    const QPointF centre = (box.at(0) + box.at(2)) / 2;
    QPolygonF wider;
    for (const QPointF &corner : box) {
        QLineF outwards(centre, corner);
        // Each corner moves along its diagonal, so the sides move out by less than `distance`; for
        // a square box, 12 gives about 8.5 per side.
        outwards.setLength(outwards.length() + distance);
        wider.append(outwards.p2());
    }
    return wider;
}

} // namespace

ImageTextLayerSelection::ImageTextLayerSelection(ImageEditCanvas *canvas)
    : QWidget(canvas)
    , m_canvas(canvas)
    , m_remove(handle(AppIcons::close, ImageEditorTexts::removeLayer, this))
    , m_edit(handle(AppIcons::edit, ImageEditorTexts::editLayer, this))
    , m_rotateScale(handle(AppIcons::openInFull, ImageEditorTexts::rotateScaleLayer, this))
{
    // The widget does not fill its background, so the picture underneath stays visible.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(ImageEditorTexts::textTitle);
    setGeometry(canvas->rect());
    // The canvas is watched for resizes; the rotate handle is watched for its presses, moves,
    // releases and keys.
    canvas->installEventFilter(this);
    m_rotateScale->installEventFilter(this);
    // The picked index may now name a layer that is gone or is no longer a text, so it is dropped.
    connect(canvas, &ImageEditCanvas::pictureRectChanged, this, [this] {
        if (m_selected >= 0 && !selectedLayer())
            m_selected = -1;
        placeHandles();
        update();
    });
    connect(m_remove, &QToolButton::clicked, this, [this] {
        // Kept before select(-1), which clears m_selected; removeRequested then carries the old
        // index.
        const int index = m_selected;
        select(-1);
        if (index >= 0)
            Q_EMIT removeRequested(index);
    });
    connect(m_edit, &QToolButton::clicked, this, [this] {
        if (m_selected >= 0)
            Q_EMIT editRequested(m_selected);
    });
}

void ImageTextLayerSelection::setSelectable(std::function<bool(int)> selectable)
{
    m_selectable = std::move(selectable);
}

std::optional<ImageTextLayer> ImageTextLayerSelection::selectedLayer() const
{
    // Read from the canvas state on each call, so it returns a layer changed by showLive during a
    // drag.
    const QList<ImageLayer> &layers = m_canvas->state().layers;
    if (m_selected < 0 || m_selected >= layers.size())
        return std::nullopt;
    if (const auto *text = std::get_if<ImageTextLayer>(&layers.at(m_selected)))
        return *text;
    return std::nullopt;
}

void ImageTextLayerSelection::select(int index)
{
    m_selected = index;
    // Any index that does not name a text layer becomes -1; for example, select(5) with three
    // layers clears the selection.
    if (!selectedLayer())
        m_selected = -1;
    placeHandles();
    update();
}

QPolygonF ImageTextLayerSelection::outline() const
{
    const std::optional<ImageTextLayer> layer = selectedLayer();
    if (!layer)
        return {};
    // The layout gives points relative to the picture; moving them by the picture rect's top-left
    // gives widget coordinates.
    return ImageTextLayout(*layer, m_canvas->geometry())
        .outline()
        .translated(m_canvas->pictureRect().topLeft());
}

int ImageTextLayerSelection::layerAt(QPointF point) const
{
    const QList<ImageLayer> &layers = m_canvas->state().layers;
    const ImageEditGeometry geometry = m_canvas->geometry();
    const QPointF origin = m_canvas->pictureRect().topLeft();
    // Searched from the last layer down, so the last one counts as the topmost.
    for (qsizetype i = layers.size() - 1; i >= 0; --i) {
        const auto *text = std::get_if<ImageTextLayer>(&layers.at(i));
        // Layers that are not texts and texts refused by m_selectable are skipped, so presses on
        // them fall through.
        if (!text || (m_selectable && !m_selectable(int(i))))
            continue;
        if (ImageTextLayout(*text, geometry)
                .outline()
                .translated(origin)
                .containsPoint(point, Qt::OddEvenFill))
            return int(i);
    }
    return -1;
}

void ImageTextLayerSelection::showLive(const ImageTextLayer &layer)
{
    // Needs m_selected to name a valid layer; every caller has first checked selectedLayer.
    ImageEditState live = m_canvas->state();
    live.layers[m_selected] = layer;
    m_canvas->setState(live);
    placeHandles();
    update();
}

void ImageTextLayerSelection::finishGesture()
{
    const Gesture gesture = m_gesture;
    // Reset before the checks, so a release with no gesture, or a tap that never moved, reports
    // nothing.
    m_gesture = Gesture::none;
    if (gesture == Gesture::none || !m_gestureMoved)
        return;
    const std::optional<ImageTextLayer> layer = selectedLayer();
    // A drag that ends where it began emits nothing.
    if (layer && *layer != m_startLayer)
        Q_EMIT layerChanged(m_selected, *layer);
}

void ImageTextLayerSelection::placeHandles()
{
    // The outline comes from a rectangle, so corners 0, 1 and 2 are its top-left, top-right and
    // bottom-right in the text's own frame. The handles turn with the text: remove, edit, then
    // turn-and-resize.
    const QPolygonF box = widened(outline(), handleOffset);
    const bool shown = box.size() >= 4;
    const auto place = [&](QToolButton *button, QPointF at) {
        button->setVisible(shown);
        if (shown)
            button->move((at - QPointF(handleSide / 2.0, handleSide / 2.0)).toPoint());
    };
    place(m_remove, shown ? box.at(0) : QPointF());
    place(m_edit, shown ? box.at(1) : QPointF());
    place(m_rotateScale, shown ? box.at(2) : QPointF());
}

void ImageTextLayerSelection::rotateScaleTo(QPointF point)
{
    // Measured from the centre at the press, not from the live layer, so each move is computed
    // afresh from the press.
    const QPointF centre = m_canvas->toWidget(m_startLayer.centre);
    const QLineF start(centre, m_pressPoint);
    const QLineF now(centre, point);
    // A pointer within a pixel of the centre gives no usable angle or ratio, so the move is
    // skipped.
    if (start.length() < 1 || now.length() < 1)
        return;
    const ImageEditGeometry geometry = m_canvas->geometry();
    // QLineF counts angles counter-clockwise; the layer's run clockwise on the screen.
    const double turn = -(now.angle() - start.angle()) * std::numbers::pi / 180;
    ImageTextLayer layer = m_startLayer;
    // The ratio of distances from the centre; for example, a press 50 px away and a pointer now
    // 100 px away doubles the start scale, clipped to 0.2 to 12.
    layer.scale = std::clamp(m_startLayer.scale * now.length() / start.length(), minimumScale, maximumScale);
    // The turn is measured on the screen, so it is added to the angle as it shows on the output
    // and then taken back to the source.
    layer.rotation = geometry.angleOnSource(geometry.angleOnOutput(m_startLayer.rotation) + turn);
    showLive(layer);
}

bool ImageTextLayerSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_canvas && event->type() == QEvent::Resize) {
        // The overlay follows the canvas size; the event still goes on to the canvas.
        setGeometry(m_canvas->rect());
        placeHandles();
    }
    if (watched != m_rotateScale)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const std::optional<ImageTextLayer> layer = selectedLayer();
        // Without a picked text the press goes to the button as usual.
        if (!layer)
            return false;
        m_gesture = Gesture::rotateScale;
        m_gestureMoved = false;
        m_startLayer = *layer;
        m_pressPoint = mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition());
        // Taken here, so the button never sees the press; the point is mapped into this widget,
        // which shares the canvas's coordinates.
        return true;
    }
    case QEvent::MouseMove:
        if (m_gesture == Gesture::rotateScale) {
            m_gestureMoved = true;
            rotateScaleTo(mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition()));
            return true;
        }
        // Moves outside a gesture go to the button unchanged.
        return false;
    case QEvent::MouseButtonRelease:
        if (m_gesture == Gesture::rotateScale) {
            finishGesture();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        // From the keyboard: the arrows turn (left, right) and resize (up, down) one step each.
        const auto *key = static_cast<QKeyEvent *>(event);
        const std::optional<ImageTextLayer> layer = selectedLayer();
        if (!layer)
            return false;
        ImageTextLayer changed = *layer;
        switch (key->key()) {
        case Qt::Key_Left:
            // The rotation changes on the source without the geometry, and each key press is
            // reported at once as its own history step.
            changed.rotation -= keyRotation;
            break;
        case Qt::Key_Right:
            changed.rotation += keyRotation;
            break;
        case Qt::Key_Up:
            changed.scale = std::min(maximumScale, changed.scale * keyScale);
            break;
        case Qt::Key_Down:
            changed.scale = std::max(minimumScale, changed.scale / keyScale);
            break;
        default:
            // Other keys, Tab among them, reach the button.
            return false;
        }
        showLive(changed);
        Q_EMIT layerChanged(m_selected, changed);
        return true;
    }
    default:
        return false;
    }
}

void ImageTextLayerSelection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF box = widened(outline(), boxPadding);
    // Empty means nothing is picked.
    if (box.isEmpty()) {
        // The keyboard is here but no text is picked yet: Space picks one.
        if (hasFocus()) {
            painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
            painter.drawRect(m_canvas->pictureRect().adjusted(-3, -3, 3, 3));
        }
        return;
    }
    // A wide dark stroke under a thin white dashed one keeps the box visible on both light and
    // dark pictures.
    painter.setPen(QPen(QColor(0, 0, 0, 160), 3));
    painter.drawPolygon(box);
    painter.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
    painter.drawPolygon(box);
}

void ImageTextLayerSelection::mousePressEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    const int index = layerAt(point);
    select(index);
    if (index < 0) {
        // Ignored, so the press goes on to the parent canvas.
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_gesture = Gesture::move;
    m_gestureMoved = false;
    m_pressPoint = point;
    // select kept the index, so selectedLayer holds a value here.
    m_startLayer = *selectedLayer();
    // In widget pixels so the pointer's delta can be added directly; for example, a centre at
    // (200,150) dragged by (30,−10) goes to (230,140), then back to fractions.
    m_startCentre = m_canvas->toWidget(m_startLayer.centre);
}

void ImageTextLayerSelection::mouseMoveEvent(QMouseEvent *event)
{
    if (m_gesture != Gesture::move)
        return;
    const QPointF delta = event->position() - m_pressPoint;
    // Only the first move must pass four pixels; after that every small move follows the pointer.
    if (!m_gestureMoved && QLineF(QPointF(), delta).length() < dragThreshold)
        return;
    m_gestureMoved = true;
    ImageTextLayer layer = m_startLayer;
    layer.centre = m_canvas->toNormalised(m_startCentre + delta);
    showLive(layer);
}

void ImageTextLayerSelection::mouseReleaseEvent(QMouseEvent *)
{
    finishGesture();
}

void ImageTextLayerSelection::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Asks for editing the text under the pointer; the first press of the double click has already
    // picked it.
    const int index = layerAt(event->position());
    if (index >= 0)
        Q_EMIT editRequested(index);
}

void ImageTextLayerSelection::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        selectNext();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selected >= 0)
            Q_EMIT editRequested(m_selected);
        return;
    case Qt::Key_Delete:
        // Goes through the remove button's click, so it takes the same path as the handle.
        if (m_selected >= 0)
            m_remove->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// The keyboard's way to pick a text: Space goes through them in turn.
void ImageTextLayerSelection::selectNext()
{
    const QList<ImageLayer> &layers = m_canvas->state().layers;
    // With no layers the loop does not run, so the modulo never divides by zero; when no layer
    // qualifies, the selection stays as it was.
    for (qsizetype step = 1; step <= layers.size(); ++step) {
        // Steps forward and wraps; for example, with three layers and 2 picked, the first step
        // gives (2+1+3)%3 = 0, and from -1 it also gives 0.
        const int index = int((m_selected + step + layers.size()) % layers.size());
        if (std::holds_alternative<ImageTextLayer>(layers.at(index)) &&
            (!m_selectable || m_selectable(index))) {
            select(index);
            return;
        }
    }
}
