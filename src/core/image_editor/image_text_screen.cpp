/*
 * A screen that edits one text layer among the others on a picture. It keeps the other layers, the
 * edited layer's index (-1 for a new one) and the layer itself. Every control copies m_layer,
 * changes one field and hands the copy to setLayer, which rebuilds the canvas state with the text
 * in place and keeps the overlay on it. The overlay may pick only that index, and its drags come
 * back through setLayer too. apply emits the whole list, without the text when it is blank.
 */
#include "core/image_editor/image_text_screen.h"

#include "core/image_editor/image_color_bar.h"
#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_bar.h"
#include "core/image_editor/image_editor_style.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_editor_tool_button.h"
#include "core/image_editor/image_text_layer_selection.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextOption>

namespace {

constexpr int smallestFont = 8;
constexpr int largestFont = 200;
constexpr int fieldWidth = 560;

// Left is tested before right; any other alignment shows the centre icon.
AppIcons::Name alignmentIcon(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignLeft)
        return AppIcons::alignLeft;
    if (alignment & Qt::AlignRight)
        return AppIcons::alignRight;
    return AppIcons::alignCenter;
}

} // namespace

ImageTextScreen::ImageTextScreen(QWidget *parent)
    : QWidget(parent)
    , m_canvas(new ImageEditCanvas)
    , m_selection(new ImageTextLayerSelection(m_canvas))
    , m_colours(new ImageColorBar(this))
    , m_field(new QPlainTextEdit)
    , m_fontSize(new QSpinBox)
    , m_alignment(new ImageEditorToolButton(AppIcons::alignCenter, ImageEditorTexts::textAlign,
                                            Qt::ToolButtonIconOnly))
    , m_background(new ImageEditorToolButton(AppIcons::formatColorText, ImageEditorTexts::backgroundMode,
                                             Qt::ToolButtonIconOnly))
{
    setObjectName(QStringLiteral("imageTextScreen"));
    // Back and apply are not kept as members; they are only connected below.
    auto *back =
        new ImageEditorToolButton(AppIcons::arrowBack, ImageEditorTexts::back, Qt::ToolButtonIconOnly);
    auto *apply =
        new ImageEditorToolButton(AppIcons::check, ImageEditorTexts::apply, Qt::ToolButtonTextBesideIcon);
    m_fontSize->setRange(smallestFont, largestFont);
    m_fontSize->setValue(int(ImageTextLayer::initialFontSize));
    m_fontSize->setAccessibleName(ImageEditorTexts::fontSize);
    m_fontSize->setToolTip(ImageEditorTexts::fontSize);
    m_fontSize->setPrefix(QStringLiteral("Aa "));
    m_background->setCheckable(true);

    auto *appBar = new ImageEditorBar;
    appBar->row()->addWidget(back);
    appBar->row()->addStretch();
    for (QWidget *control : std::initializer_list<QWidget *>{m_fontSize, m_alignment, m_background, apply})
        appBar->row()->addWidget(control);

    m_field->setPlaceholderText(ImageEditorTexts::textHint);
    m_field->setAccessibleName(ImageEditorTexts::textTitle);
    m_field->setTabChangesFocus(true);
    m_field->setMaximumWidth(fieldWidth);
    m_field->setFixedHeight(ImageEditorStyle::barHeight + 8);
    auto *fieldBar = new ImageEditorBar;
    fieldBar->setFixedHeight(ImageEditorStyle::barHeight + 24);
    fieldBar->row()->addWidget(m_field);

    ImageEditorBar::layOutScreen(this, appBar, m_canvas, fieldBar);
    // Raised above the laid-out widgets; resizeEvent places it.
    m_colours->raise();

    connect(back, &QToolButton::clicked, this, &ImageTextScreen::goBack);
    connect(apply, &QToolButton::clicked, this, &ImageTextScreen::apply);
    // Each change starts from m_layer, so the other fields stay as they are.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        ImageTextLayer layer = m_layer;
        layer.text = m_field->toPlainText();
        setLayer(layer);
    });
    connect(m_fontSize, &QSpinBox::valueChanged, this, [this](int size) {
        ImageTextLayer layer = m_layer;
        layer.fontSize = size;
        setLayer(layer);
    });
    connect(m_alignment, &QToolButton::clicked, this, [this] {
        ImageTextLayer layer = m_layer;
        layer.alignment = ImageTextLayer::nextAlignment(layer.alignment);
        setLayer(layer);
    });
    connect(m_background, &QToolButton::clicked, this, [this] {
        ImageTextLayer layer = m_layer;
        layer.background = ImageTextLayer::nextBackground(layer.background);
        setLayer(layer);
    });
    connect(m_colours, &ImageColorBar::colourChanged, this, [this](const QColor &colour) {
        ImageTextLayer layer = m_layer;
        layer.colour = colour;
        setLayer(layer);
    });
    // Only the edited text can be grabbed; the other layers are shown, but presses on them pass
    // through.
    m_selection->setSelectable([this](int index) { return index == editedIndex(); });
    connect(m_selection, &ImageTextLayerSelection::layerChanged, this,
            [this](int, const ImageTextLayer &layer) { setLayer(layer); });
    connect(m_selection, &ImageTextLayerSelection::editRequested, this,
            [this] { m_field->setFocus(Qt::OtherFocusReason); });
    // Clearing the field empties the layer through textChanged; apply then drops it.
    connect(m_selection, &ImageTextLayerSelection::removeRequested, this, [this] { m_field->clear(); });
}

void ImageTextScreen::open(const QImage &source, const ImageEditState &state, int index)
{
    m_cropRotate = state.cropRotate;
    m_others = state.layers;
    // An index out of range or naming a non-text layer starts a new text.
    m_index = index >= 0 && index < state.layers.size() &&
                      std::holds_alternative<ImageTextLayer>(state.layers.at(index))
                  ? index
                  : -1;
    ImageTextLayer layer;
    if (m_index >= 0) {
        layer = std::get<ImageTextLayer>(m_others.at(m_index));
    } else {
        // Centred on what the picture shows, level on the screen.
        const QSize shown =
            ImageEditGeometry::fittedSize(source.size(), m_cropRotate, QSize(1000, 1000), true);
        const ImageEditGeometry geometry(source.size(), m_cropRotate, shown);
        layer.centre = geometry.toNormalised(QPointF(shown.width() / 2.0, shown.height() / 2.0));
        // The source angle that reads as level on the output.
        layer.rotation = geometry.angleOnSource(0);
        layer.colour = m_colours->colour();
    }
    m_canvas->setSource(source);
    m_layer = layer;
    {
        // The field and the size box are filled without signals, so setLayer runs once below.
        const QSignalBlocker quietField(m_field);
        const QSignalBlocker quietSize(m_fontSize);
        m_field->setPlainText(layer.text);
        // Rounded for the integer box: 24.6 shows as 25, while m_layer keeps 24.6 until the box
        // changes.
        m_fontSize->setValue(int(std::lround(layer.fontSize)));
        m_colours->setColour(layer.colour);
    }
    setLayer(layer);
    // Comes after setLayer, because select checks the canvas state for a text at that index.
    m_selection->select(editedIndex());
}

int ImageTextScreen::editedIndex() const
{
    // A new text sits just after the others, where layers() appends it.
    return m_index >= 0 ? m_index : int(m_others.size());
}

QList<ImageLayer> ImageTextScreen::layers() const
{
    QList<ImageLayer> layers = m_others;
    if (m_index >= 0)
        layers[m_index] = m_layer;
    else
        layers.append(m_layer);
    return layers;
}

void ImageTextScreen::setLayer(const ImageTextLayer &layer)
{
    m_layer = layer;
    // The state is set before select, which would reject an index the canvas does not yet hold as
    // a text.
    m_canvas->setState({m_cropRotate, layers()});
    showAlignment();
    m_selection->select(editedIndex());
}

void ImageTextScreen::showAlignment()
{
    m_alignment->setIcon(AppIcons::icon(alignmentIcon(m_layer.alignment), Qt::white));
    QTextOption option = m_field->document()->defaultTextOption();
    option.setAlignment(m_layer.alignment);
    m_field->document()->setDefaultTextOption(option);
    m_background->setChecked(m_layer.background != ImageTextBackground::none);
}

void ImageTextScreen::apply()
{
    // Whitespace alone counts as empty.
    if (!m_layer.text.trimmed().isEmpty()) {
        Q_EMIT applied(layers());
        return;
    }
    // An emptied text goes; an empty new one was never there.
    QList<ImageLayer> without = m_others;
    // An existing text is removed; for a new one the others go back unchanged.
    if (m_index >= 0)
        without.removeAt(m_index);
    Q_EMIT applied(without);
}

void ImageTextScreen::goBack()
{
    Q_EMIT discarded();
}

void ImageTextScreen::focusFirst()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

void ImageTextScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the colour bar placed within the new size.
    m_colours->placeInParent();
}
