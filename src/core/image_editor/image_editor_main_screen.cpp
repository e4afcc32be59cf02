/*
 * Builds the editor's first screen: a top bar with back and save, a stacked body, and a bottom
 * strip of three tool buttons. The body first shows a centred progress ring, then either the
 * canvas via showPicture or a message via showFailure. Save and the tools start disabled and only
 * showPicture enables them, so nothing but back can be pressed before a picture is on the canvas.
 * Clicks are only turned into this screen's signals; acting on them is left to the owner.
 */
#include "core/image_editor/image_editor_main_screen.h"

#include "core/image_editor/image_edit_canvas.h"
#include "core/image_editor/image_editor_bar.h"
#include "core/image_editor/image_editor_texts.h"
#include "core/image_editor/image_editor_tool_button.h"
#include "core/image_editor/image_editor_tool_strip.h"
#include "core/image_editor/image_text_layer_selection.h"
#include "core/presentation/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The text layer selection is built over the canvas, so m_canvas must be initialised before
// m_selection; the header declares it first, which keeps that order.
ImageEditorMainScreen::ImageEditorMainScreen(QWidget *parent)
    : QWidget(parent)
    , m_back(new ImageEditorToolButton(AppIcons::arrowBack, ImageEditorTexts::back, Qt::ToolButtonIconOnly))
    , m_save(new QPushButton(ImageEditorTexts::save))
    , m_body(new QStackedWidget)
    , m_ring(new ProgressRing(48, Qt::white))
    , m_canvas(new ImageEditCanvas)
    , m_selection(new ImageTextLayerSelection(m_canvas))
    , m_message(new QLabel)
{
    setObjectName(QStringLiteral("imageEditorMainScreen"));
    auto *appBar = new ImageEditorBar;
    m_save->setObjectName(QStringLiteral("imageEditorSaveButton"));
    m_save->setAccessibleName(ImageEditorTexts::save);
    m_save->setCursor(Qt::PointingHandCursor);
    // Stays disabled until showPicture, and for good after a failed decode, so back is then the
    // only working button.
    m_save->setEnabled(false);
    appBar->row()->addWidget(m_back);
    appBar->row()->addStretch();
    appBar->row()->addWidget(m_save);

    // The ring page is added first, so the stack shows it from the start until showPicture or
    // showFailure switches pages.
    auto *ringPage = new QWidget;
    auto *ringLayout = new QVBoxLayout(ringPage);
    ringLayout->addWidget(m_ring, 0, Qt::AlignCenter);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("imageEditorMessage"));
    m_body->addWidget(ringPage);
    m_body->addWidget(m_canvas);
    m_body->addWidget(m_message);

    auto *bottomBar = new ImageEditorBar;
    auto *strip = new ImageEditorToolStrip;
    // Each tool starts disabled, forwards its click to the given signal of this screen, and is
    // kept in m_tools so that showPicture can enable them all at once.
    const auto addTool = [&](AppIcons::Name icon, const QString &label,
                             void (ImageEditorMainScreen::*signal)()) {
        auto *button = new ImageEditorToolButton(icon, label, Qt::ToolButtonTextBesideIcon);
        button->setEnabled(false);
        connect(button, &QToolButton::clicked, this, signal);
        strip->addButton(button);
        m_tools.append(button);
    };
    addTool(AppIcons::cropRotate, ImageEditorTexts::cropRotate, &ImageEditorMainScreen::cropRotateRequested);
    addTool(AppIcons::brush, ImageEditorTexts::draw, &ImageEditorMainScreen::paintRequested);
    addTool(AppIcons::textFields, ImageEditorTexts::text, &ImageEditorMainScreen::textRequested);
    bottomBar->row()->addWidget(strip);

    ImageEditorBar::layOutScreen(this, appBar, m_body, bottomBar);

    connect(m_back, &QToolButton::clicked, this, &ImageEditorMainScreen::backRequested);
    connect(m_save, &QPushButton::clicked, this, &ImageEditorMainScreen::saveRequested);
}

void ImageEditorMainScreen::showPicture()
{
    m_body->setCurrentWidget(m_canvas);
    m_save->setEnabled(true);
    for (ImageEditorToolButton *tool : std::as_const(m_tools))
        tool->setEnabled(true);
}

// Only the page changes: save and the tools keep their disabled state, so a failed picture leaves
// back alone.
void ImageEditorMainScreen::showFailure(const QString &message)
{
    m_message->setText(message);
    m_body->setCurrentWidget(m_message);
}

bool ImageEditorMainScreen::isShowingPicture() const
{
    return m_body->currentWidget() == m_canvas;
}

// Save gets the focus once it is enabled, otherwise back, which is the only usable button while
// loading or after a failure.
void ImageEditorMainScreen::focusFirst()
{
    (m_save->isEnabled() ? static_cast<QWidget *>(m_save) : m_back)->setFocus(Qt::OtherFocusReason);
}
