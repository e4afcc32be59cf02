/*
 * Runs the drawing screen. The canvas's mouse events, caught by eventFilter, go through begin,
 * extend and finish, which gather a gesture in widget coordinates and turn it into an
 * ImagePaintElement in source fractions through the canvas. While a gesture lasts, the canvas
 * shows the figure as a pending layer, or hides the layers the eraser has swept. finish commits
 * the result through change as one step of this screen's own undo stack. open loads the picture,
 * the crop and turn, and the layers, and empties that stack.
 */
#include "core/image_editor/image_paint_screen.h"

#include "core/image_editor/image_color_bar.h"
#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_bar.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_editor_tool_button.h"
#include "core/image_editor/image_editor_tool_strip.h"
#include "core/image_editor/image_history_controls.h"
#include "core/image_editor/image_line_width_sheet.h"
#include "core/image_editor/image_state_change_command.h"

#include <QHBoxLayout>
#include <QLineF>
#include <QMouseEvent>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace {

// The opacity button switches between full opacity and this value.
constexpr double halfOpacity = 0.5;

struct ModeButton
{
    ImagePaintMode mode;
    AppIcons::Name icon;
    QString label;
};

// The order here is the order of the buttons in the bottom strip.
QList<ModeButton> modeButtons()
{
    return {
        {ImagePaintMode::freeStyle, AppIcons::gesture, ImageEditorTexts::freeStyle},
        {ImagePaintMode::arrow, AppIcons::northEast, ImageEditorTexts::arrow},
        {ImagePaintMode::line, AppIcons::horizontalRule, ImageEditorTexts::line},
        {ImagePaintMode::rectangle, AppIcons::cropSquare, ImageEditorTexts::rectangle},
        {ImagePaintMode::circle, AppIcons::circleOutline, ImageEditorTexts::circle},
        {ImagePaintMode::dashLine, AppIcons::lineStyle, ImageEditorTexts::dashLine},
        {ImagePaintMode::pixelate, AppIcons::gridOn, ImageEditorTexts::pixelate},
        {ImagePaintMode::blur, AppIcons::blurOn, ImageEditorTexts::blur},
        {ImagePaintMode::eraser, AppIcons::deleteSweep, ImageEditorTexts::eraser},
        {ImagePaintMode::polygon, AppIcons::pentagon, ImageEditorTexts::polygon},
    };
}

} // namespace

ImagePaintScreen::ImagePaintScreen(QWidget *parent)
    : QWidget(parent)
    , m_history(new QUndoStack(this))
    , m_canvas(new ImageEditCanvas)
    , m_colours(new ImageColorBar(this))
    , m_widthSheet(new ImageLineWidthSheet(this))
    , m_back(
          new ImageEditorToolButton(AppIcons::arrowBack, ImageEditorTexts::back, Qt::ToolButtonTextUnderIcon))
    , m_opacityButton(new ImageEditorToolButton(AppIcons::opacity, ImageEditorTexts::changeOpacity,
                                                Qt::ToolButtonIconOnly))
    , m_fillButton(new ImageEditorToolButton(AppIcons::formatColorFill, ImageEditorTexts::toggleFill,
                                             Qt::ToolButtonIconOnly))
{
    setObjectName(QStringLiteral("imagePaintScreen"));
    // Presses, moves and releases on the canvas come to eventFilter below.
    m_canvas->installEventFilter(this);
    m_canvas->setCursor(Qt::CrossCursor);
    // The colour bar and the width sheet start from this screen's own defaults: red, and width 6.
    m_colours->setColour(m_colour);
    m_widthSheet->hide();
    m_widthSheet->setWidth(m_width);

    auto *appBar = new ImageEditorBar;
    auto *widthButton =
        new ImageEditorToolButton(AppIcons::lineWeight, ImageEditorTexts::lineWidth, Qt::ToolButtonIconOnly);
    auto *apply =
        new ImageEditorToolButton(AppIcons::check, ImageEditorTexts::apply, Qt::ToolButtonTextBesideIcon);
    m_opacityButton->setCheckable(true);
    m_fillButton->setCheckable(true);
    appBar->row()->addStretch();
    for (QWidget *button : std::initializer_list<QWidget *>{widthButton, m_opacityButton, m_fillButton})
        appBar->row()->addWidget(button);
    // Ctrl+Z and the buttons here walk this screen's stack, not the editor's, so they reach back
    // only to the figures drawn since open.
    ImageHistoryControls::addButtons(m_history, this, appBar->row());
    appBar->row()->addWidget(apply);

    auto *bottomBar = new ImageEditorBar;
    auto *strip = new ImageEditorToolStrip;
    strip->addButton(m_back);
    for (const ModeButton &entry : modeButtons()) {
        auto *button = new ImageEditorToolButton(entry.icon, entry.label, Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        // Not auto-exclusive: setMode checks the chosen button and unchecks the rest, which also
        // rechecks a button that a click on it had just unchecked.
        button->setAutoExclusive(false);
        button->setEnabled(entry.mode != ImagePaintMode::polygon);
        connect(button, &QToolButton::clicked, this, [this, mode = entry.mode] { setMode(mode); });
        strip->addButton(button);
        m_modeButtons.insert(entry.mode, button);
    }
    bottomBar->row()->addWidget(strip);

    ImageEditorBar::layOutScreen(this, appBar, m_canvas, bottomBar);
    // The colour bar is a child of the screen, outside the layout, so it is raised to float above
    // the canvas.
    m_colours->raise();
    setMode(m_mode);

    connect(apply, &QToolButton::clicked, this, [this] { Q_EMIT applied(m_layers); });
    connect(m_back, &QToolButton::clicked, this, &ImagePaintScreen::goBack);
    connect(widthButton, &QToolButton::clicked, this,
            [this, widthButton] { m_widthSheet->popUp(widthButton); });
    connect(m_widthSheet, &ImageLineWidthSheet::widthChanged, this,
            [this](double width) { m_width = width; });
    connect(m_opacityButton, &QToolButton::clicked, this, [this] {
        // Switches 1 → 0.5 → 1; the check mark follows the value rather than the click.
        m_opacity = m_opacity < 1 ? 1.0 : halfOpacity;
        m_opacityButton->setChecked(m_opacity < 1);
    });
    connect(m_fillButton, &QToolButton::clicked, this, [this] {
        m_fill = !m_fill;
        m_fillButton->setChecked(m_fill);
    });
    connect(m_colours, &ImageColorBar::colourChanged, this,
            [this](const QColor &colour) { m_colour = colour; });
}

void ImagePaintScreen::open(const QImage &source, const ImageEditState &state)
{
    // Each visit starts with an empty history and no gesture in flight.
    m_history->clear();
    m_drawing = false;
    m_gesture.clear();
    m_erased.clear();
    m_cropRotate = state.cropRotate;
    m_canvas->setSource(source);
    m_canvas->setPendingLayer(std::nullopt);
    m_canvas->setHiddenLayers({});
    // show rather than change: loading the layers is not a step of the history.
    show(state.layers);
}

void ImagePaintScreen::setMode(ImagePaintMode mode)
{
    // Polygon never becomes the mode, even when asked for.
    if (mode == ImagePaintMode::polygon)
        return;
    m_mode = mode;
    for (auto it = m_modeButtons.cbegin(); it != m_modeButtons.cend(); ++it)
        it.value()->setChecked(it.key() == mode);
}

void ImagePaintScreen::goBack()
{
    m_widthSheet->hide();
    Q_EMIT discarded();
}

void ImagePaintScreen::focusFirst()
{
    m_back->setFocus(Qt::OtherFocusReason);
}

void ImagePaintScreen::change(const QList<ImageLayer> &next, const QString &text)
{
    // Equal layers push nothing, so an eraser sweep that touched no figure leaves no step.
    // QUndoStack::push runs the command's redo at once, which shows next.
    if (next == m_layers)
        return;
    m_history->push(new ImageStateChangeCommand<QList<ImageLayer>>(
        text, m_layers, next, [this](const QList<ImageLayer> &layers) { show(layers); }));
}

void ImagePaintScreen::show(const QList<ImageLayer> &layers)
{
    m_layers = layers;
    // The canvas draws these layers with the stored crop and turn.
    m_canvas->setState({m_cropRotate, layers});
}

ImagePaintElement ImagePaintScreen::figure() const
{
    ImagePaintElement element{
        .mode = m_mode, .colour = m_colour, .width = m_width, .opacity = m_opacity, .fill = m_fill};
    if (m_gesture.isEmpty())
        return element;
    if (ImagePaintElement::isBoxed(m_mode)) {
        // The box upright on the screen, whatever the turn and tilt of the picture.
        const QPointF a = m_gesture.first();
        // A drag from a = (10,10) to b = (50,30) gives the corners (10,10), (50,10), (50,30),
        // (10,30) on the widget, each then mapped into source fractions.
        const QPointF b = m_gesture.last();
        for (const QPointF &corner : {a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())})
            element.points.append(m_canvas->toNormalised(corner));
    } else if (m_mode == ImagePaintMode::freeStyle) {
        for (const QPointF &point : m_gesture)
            element.points.append(m_canvas->toNormalised(point));
    } else {
        // Line, arrow and dash line keep only the start and the end of the drag.
        element.points = {m_canvas->toNormalised(m_gesture.first()),
                          m_canvas->toNormalised(m_gesture.last())};
    }
    return element;
}

QSet<int> ImagePaintScreen::touchedBy(QPointF point) const
{
    QSet<int> touched;
    const ImageEditGeometry geometry = m_canvas->geometry();
    const QSizeF source = geometry.sourceSize();
    // The widget position becomes source fractions, then source pixels, the space touches works
    // in.
    const QPointF normalised = m_canvas->toNormalised(point);
    const QPointF inSource(normalised.x() * source.width(), normalised.y() * source.height());
    // The reach in widget pixels is divided by the geometry's scale, which is floored so that a
    // zero scale cannot divide by zero.
    const double radius = eraserRadius / std::max(geometry.scale(), 1e-9);
    for (qsizetype i = 0; i < m_layers.size(); ++i) {
        // Only drawn figures can be erased; text layers fail get_if and are skipped.
        const auto *element = std::get_if<ImagePaintElement>(&m_layers.at(i));
        if (element && element->touches(inSource, radius, source))
            touched.insert(int(i));
    }
    return touched;
}

void ImagePaintScreen::begin(QPointF point)
{
    m_drawing = true;
    m_gesture = {point};
    m_erased.clear();
    // Runs extend on the same point: it is not added twice, the eraser tests the spot tapped, and
    // the other tools show a one-point preview at once.
    extend(point);
}

void ImagePaintScreen::extend(QPointF point)
{
    // Moves without a press on the picture are ignored.
    if (!m_drawing)
        return;
    const QPointF previous = m_gesture.last();
    if (previous != point)
        m_gesture.append(point);
    if (m_mode == ImagePaintMode::eraser) {
        // Along the whole way from the last point, so that a quick sweep misses nothing between.
        const int samples = std::max(1, int(std::ceil(QLineF(previous, point).length() / eraserRadius)));
        // A move of 30 pixels with a radius of 12 takes ceil(2.5) = 3 samples, at one third, two
        // thirds and the end.
        for (int sample = 1; sample <= samples; ++sample)
            m_erased.unite(touchedBy(previous + (point - previous) * sample / samples));
        // Swept figures are only hidden while the button is held; finish removes them.
        m_canvas->setHiddenLayers(m_erased);
        return;
    }
    // Every other tool previews the figure so far as a pending layer.
    m_canvas->setPendingLayer(ImageLayer(figure()));
}

void ImagePaintScreen::finish()
{
    if (!m_drawing)
        return;
    m_drawing = false;
    // The preview and the hidden set are cleared first, so the canvas shows only what change
    // commits.
    m_canvas->setPendingLayer(std::nullopt);
    m_canvas->setHiddenLayers({});
    if (m_mode == ImagePaintMode::eraser) {
        QList<ImageLayer> kept;
        // Kept in their order, leaving out each swept index.
        for (qsizetype i = 0; i < m_layers.size(); ++i) {
            if (!m_erased.contains(int(i)))
                kept.append(m_layers.at(i));
        }
        m_erased.clear();
        change(kept, ImageEditorTexts::eraser);
        return;
    }
    // Built before the gesture is cleared, because figure reads it. A freeStyle tap keeps its
    // single point, since the second point is never read for it; a line or arrow whose start
    // equals its end is dropped. A new figure goes on top of the others, with the tool's name as
    // its history text.
    const ImagePaintElement element = figure();
    m_gesture.clear();
    // A tap with a two-point tool draws nothing worth keeping.
    if (!element.points.isEmpty() &&
        (m_mode == ImagePaintMode::freeStyle || element.points.first() != element.points.at(1)))
        change(m_layers + QList<ImageLayer>{element}, ImagePaintElement::name(m_mode));
}

bool ImagePaintScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_canvas)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Other buttons, and presses outside the picture, pass through to the canvas and start
        // nothing.
        if (mouse->button() != Qt::LeftButton || !m_canvas->pictureRect().contains(mouse->position()))
            return false;
        begin(mouse->position());
        return true;
    }
    case QEvent::MouseMove:
        extend(static_cast<QMouseEvent *>(event)->position());
        // A move is taken only while a gesture is running.
        return m_drawing;
    case QEvent::MouseButtonRelease:
        finish();
        // finish ignores a release that ends no gesture.
        return true;
    case QEvent::Resize:
        // The colour bar floats over the canvas, so it is placed again whenever the canvas changes
        // size.
        m_colours->placeInParent();
        return false;
    default:
        return false;
    }
}

void ImagePaintScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The same when the screen itself is resized.
    m_colours->placeInParent();
}
